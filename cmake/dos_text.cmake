# cmake -DIN=file -DOUT=file -P dos_text.cmake: copies a text file with every
# line end made CR LF.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
