// Rejected zone entries and the reason lines the parser gives for each:
// shared by the parser's tests and those of the error report.
#ifndef ZONEWIPE_TESTS_ZONELIST_REJECTED_ENTRIES_H_
#define ZONEWIPE_TESTS_ZONELIST_REJECTED_ENTRIES_H_

namespace zw {

struct RejectedCase {
  const char* entry;
  const char* lines;  // between the two fixed lines and "Line processed was"
};

inline constexpr RejectedCase kRejectedCases[] = {
    {"N45 E010 VOR", "No file name\nNo Range or wrong area data\n"},
    {"FOO N45 N46 E010 VOR", "No Range or wrong area data\n"},
    {"FOO N45 20 VOR", "No Longitude\n"},
    {"FOO E010 20", "No Latitude\n"},
    {"N45 W074 N46 W073 COM", "No file name\n"},
    {"COM NDB VOR",
     "No file name\nNo Latitude\nNo Longitude\n"
     "No Range or wrong area data\n"},
    {"FOO N45 E010", "No Range or wrong area data\n"},
    {"FOO N45 E010 0", "No Range or wrong area data\n"},
    {"FOO N45 E010 1E-50", "No Range or wrong area data\n"},
    {"FOO N45 E010 25 1E-50", "No Range or wrong area data\n"},
    // The later zero-coordinate word replaces the file word.
    {"FOO S0000 E010 5", "No Latitude\n"},
    // A latitude whose fields sum to exactly 0 gives nothing.
    {"FOO N.1-60 E010 5", "No Latitude\n"},
    // Coordinate words whose length fits no form.
    {"FOO N4 E010 5", "No Latitude\nWrong Latitude format\n"},
    {"FOO N453 E010 5", "No Latitude\nWrong Latitude format\n"},
    {"FOO N45301234 E010 5", "No Latitude\nWrong Latitude format\n"},
    {"FOO N45 E01 5", "No Longitude\nWrong Longitude format\n"},
    {"FOO N45 E0103 5", "No Longitude\nWrong Longitude format\n"},
    {"FOO N45 E010301234 5", "No Longitude\nWrong Longitude format\n"},
    {"FOO S4 N45 E010 5", "Wrong Latitude format\n"},
    {"FOO N45 E010 W1 5", "Wrong Longitude format\n"},
    {"FOO N45 E010 N46 S4 E011", "Wrong Latitude format\n"},
    {"N4 E1",
     "No file name\nNo Latitude\nNo Longitude\n"
     "No Range or wrong area data\n"
     "Wrong Latitude format\nWrong Longitude format\n"},
};

}  // namespace zw

#endif  // ZONEWIPE_TESTS_ZONELIST_REJECTED_ENTRIES_H_
