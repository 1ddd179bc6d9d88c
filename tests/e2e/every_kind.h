// The acceptance suite's scenery with objects of every kind, and its two
// zones, shared by the tests of zonewipe and of its preview.
#ifndef ZONEWIPE_TESTS_E2E_EVERY_KIND_H_
#define ZONEWIPE_TESTS_E2E_EVERY_KIND_H_

namespace zw::e2e {

// One scenery with objects of every kind inside the zone around 47°30'N
// 8°30'E (and inside the rectangle around it) and some outside.
constexpr char kEveryKind[] = R"(
vor 47.50 8.50
vor 47.90 8.50
ils 47.48 8.53 47.46 8.56
# first position outside, second inside: never disabled
ils 47.10 8.50 47.49 8.50
filler vorils
vor 47.45 8.45
ndb 47.55 8.45
skip ndb
ndb 47.10 8.90
ndb 47.46 8.55
marker outer 47.56 8.42
lenrec 7 5
marker middle 47.52 8.47
marker inner 47.505 8.49
marker outer 47.95 8.00
com 47.50 8.51
comblock 6
com 47.51 8.49 32
com 47.00 8.50
object 5 47.50 8.50
object37
object 8 47.49 8.52 24
object 11 47.51 8.48
# inside the rectangle, 13 nautical miles from the centre
object 5 47.70 8.70
object 8 46.90 8.50
# level 1: the cell covers the centre, but its own centre is outside
texcellat 1 47.5 8.5
texrun 4 305 46 50
texcellat 4 47.5 8.5
texcellat 5 47.5 8.5
texcellat 6 47.5 8.5
texcellat 6 47.5 9.5
)";

constexpr char kCircle[] = "N4730 E00830 10";
constexpr char kRectangle[] = "N4745 E00845 N4715 E00815";

}  // namespace zw::e2e

#endif  // ZONEWIPE_TESTS_E2E_EVERY_KIND_H_
