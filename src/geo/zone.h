// Whether a position lies in the zone of a zone entry.
#ifndef ZONEWIPE_GEO_ZONE_H_
#define ZONEWIPE_GEO_ZONE_H_

#include <cmath>
#include <cstdint>

#include "zonelist/zone_entry.h"

namespace zw {

// Rectangle entry: inclusive box against the ordered corners. Centre-and-range
// entry: ZoneDistance to (lat1, lon1) strictly less than range.
bool ZoneContains(const ZoneEntry& zone, double latitude, double longitude);

// Rhumb-line distance in nautical miles, computed with the program's
// constants and single-precision steps. NaN when a step cannot be computed
// (such an object is outside every zone).
float ZoneDistance(float objectLatitude, float objectLongitude,
                   float centreLatitude, float centreLongitude);

// The zone decision of one zone entry for positions given as the file's
// latitude and longitude values (the arguments of LatitudeToDegrees and
// LongitudeToDegrees): Contains(v, w) is exactly
// ZoneContains(zone, LatitudeToDegrees(v), LongitudeToDegrees(w)), but a
// rectangle is tested by integer comparisons against the smallest and largest
// values inside each border, and a centre-and-range zone first by a band of
// latitude values outside which no object can be inside the zone, then by an
// interval of longitude values outside which no object is inside unless its
// latitude lies right next to the centre's.
class ZoneThresholds {
 public:
  explicit ZoneThresholds(const ZoneEntry& zone);

  bool Contains(int32_t latitudeValue, int32_t longitudeValue) const {
    return band().Holds(latitudeValue) && ContainsWithinBand(latitudeValue, longitudeValue);
  }

  // The first test of Contains, which almost every object fails: the
  // latitude values [latLow, latHigh]. Small, to be held by value where a
  // walk tests many records: read there without the indirection through
  // the thresholds, which every write the walk makes obliges the compiler
  // to follow anew.
  class LatitudeBand {
   public:
    // One branch for "outside the band": the side a value lies on is as
    // good as random.
    bool Holds(int32_t latitudeValue) const { return Within(latitudeValue, base_, span_); }

   private:
    friend class ZoneThresholds;
    LatitudeBand(int64_t base, uint64_t span) : base_(base), span_(span) {}
    int64_t base_;
    uint64_t span_;
  };
  LatitudeBand band() const { return {latBase_, latSpan_}; }

  // Contains for a latitude value that band() holds.
  bool ContainsWithinBand(int32_t latitudeValue, int32_t longitudeValue) const {
    if (Within(longitudeValue, lonBase_, lonSpan_))
      return rectangle_ || ContainsInBand(latitudeValue, longitudeValue);
    return Within(latitudeValue, nearBase_, nearSpan_) &&
           ContainsInBand(latitudeValue, longitudeValue);
  }

  // False only when ZoneContains(zone, latitude, x) is false for every x.
  // A circle's latitudes beyond its band are turned away in line: the grid
  // walks ask it of every row for every entry.
  bool LatitudeMayHold(double latitude) const {
    if (latitude <= outsideBelow_ || latitude >= outsideAbove_) return false;
    return LatitudeMayHoldNear(latitude);
  }

  // False only when ZoneContains(zone, latitude, longitude) is false: for a
  // circle, a position whose latitude lies in the band, not right next to
  // the centre's, and whose longitude lies outside the interval that
  // Contains tests further (the bound behind lonLow and lonHigh, here for
  // positions in degrees); true for every other position and zone.
  bool MayContain(double latitude, double longitude) const;

  // The latitude values [latLow, latHigh] that Contains tests further (a
  // rectangle: exactly those inside its latitude borders); the longitude
  // values [lonLow, lonHigh] inside a rectangle's borders, or those that a
  // circle tests by its distance at every latitude; and the latitude values
  // [nearLow, nearHigh] that a circle tests by its distance at every
  // longitude (none for a rectangle). An empty interval has low > high.
  int64_t latLow() const { return latLow_; }
  int64_t latHigh() const { return latHigh_; }
  int64_t lonLow() const { return lonLow_; }
  int64_t lonHigh() const { return lonHigh_; }
  int64_t nearLow() const { return nearLow_; }
  int64_t nearHigh() const { return nearHigh_; }

 private:
  // low <= v <= high as one unsigned comparison: base = low and span =
  // high - low, or for an empty interval a base that no 32-bit value
  // comes near and span 0.
  static bool Within(int32_t v, int64_t base, uint64_t span) {
    return static_cast<uint64_t>(v - base) <= span;
  }
  static void Interval(int64_t low, int64_t high, int64_t& base, uint64_t& span) {
    base = low <= high ? low : int64_t{1} << 62;
    span = low <= high ? static_cast<uint64_t>(high - low) : 0;
  }
  bool LatitudeMayHoldNear(double latitude) const;
  void Find(const ZoneEntry& zone);
  void FindLongitudes(const ZoneEntry& zone);
  bool ContainsInBand(int32_t latitudeValue, int32_t longitudeValue) const;
  // A latitude in radians, as ZoneDistance has it, at least the near
  // distance below or above a circle's centre.
  bool FarBelowCentre(float latitudeRadians) const;
  bool FarAboveCentre(float latitudeRadians) const;
  // The difference of longitudes as ZoneDistance computes it, centre minus
  // object, from the object's longitude in degrees.
  float LongitudeDifference(double longitude) const;

  const ZoneEntry& zone_;
  bool rectangle_;
  // A circle's longitude bound in degrees of difference, for latitudes in
  // radians from latRadiansLow_ to latRadiansHigh_ that differ from the
  // centre's, centreRadians_, by the near distance or more; none when
  // hasLongitudeBound_ is false.
  bool hasLongitudeBound_ = false;
  float latRadiansLow_ = 0, latRadiansHigh_ = 0;
  double centreRadians_ = 0, longitudeBound_ = 0;
  int64_t latLow_, latHigh_, lonLow_ = 0, lonHigh_ = -1, nearLow_ = 0, nearHigh_ = -1;
  // A circle's latitudes in degrees at or beyond which LatitudeMayHold is
  // false: those of the first values outside its band on either side (none
  // for a rectangle).
  double outsideBelow_ = -HUGE_VAL, outsideAbove_ = HUGE_VAL;
  int64_t latBase_, lonBase_, nearBase_;
  uint64_t latSpan_, lonSpan_, nearSpan_;
};

}  // namespace zw

#endif  // ZONEWIPE_GEO_ZONE_H_
