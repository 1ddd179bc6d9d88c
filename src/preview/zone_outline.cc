#include "preview/zone_outline.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geo/zone.h"
#include "zonelist/zone_entry.h"

namespace zw::preview {

ZoneEntry FeatureEntry(const ZoneFeature& zone) {
  ZoneEntry entry;
  entry.isRectangle = zone.isRectangle;
  entry.lat1 = static_cast<float>(zone.lat1);
  entry.lon1 = static_cast<float>(zone.lon1);
  entry.lat2 = static_cast<float>(zone.lat2);
  entry.lon2 = static_cast<float>(zone.lon2);
  entry.range = static_cast<float>(zone.rangeNm);
  return entry;
}

ZoneFeature FeatureShape(const ZoneEntry& entry) {
  ZoneFeature zone;
  zone.isRectangle = entry.isRectangle;
  zone.lat1 = entry.lat1;
  zone.lon1 = entry.lon1;
  zone.lat2 = entry.lat2;
  zone.lon2 = entry.lon2;
  zone.rangeNm = entry.range;
  return zone;
}

namespace {

constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180;
// Latitudes of a circle sampled evenly before the adaptive refinement.
constexpr int kFirstSamples = 64;
// Latitude steps are not split below this many degrees.
constexpr double kFinestStep = 1e-10;

ZoneOutline OutlineRectangle(const ZoneFeature& zone) {
  ZoneOutline outline;
  if (std::isnan(zone.lat1) || std::isnan(zone.lat2) || std::isnan(zone.lon1) ||
      std::isnan(zone.lon2) || zone.lat1 > zone.lat2 || zone.lon1 > zone.lon2)
    return outline;  // contains nothing
  const double south = std::max(zone.lat1, -kMaxLatitude);
  const double north = std::min(zone.lat2, kMaxLatitude);
  const double west = std::max(zone.lon1, -kMaxLongitude);
  const double east = std::min(zone.lon2, kMaxLongitude);
  outline.clipped = south != zone.lat1 || north != zone.lat2 || west != zone.lon1 ||
                    east != zone.lon2;
  if (south > north || west > east) return outline;
  outline.rings.push_back(
      {{west, south}, {east, south}, {east, north}, {west, north}, {west, south}});
  return outline;
}

// The point between inside and outside where pred changes, to the last bit
// or, given a step, to within it: pred(inside) holds and pred(outside) does
// not; the inside end is returned.
template <typename Pred>
double Edge(double inside, double outside, Pred pred, double step = 0) {
  for (int i = 0; i < 200; ++i) {
    const double mid = inside + (outside - inside) / 2;
    if (mid == inside || mid == outside || std::fabs(outside - inside) < step) break;
    (pred(mid) ? inside : outside) = mid;
  }
  return inside;
}

struct Slice {
  double lat = 0;
  // The zone's longitudes at this latitude that lie in the valid ones;
  // none when they miss them.
  std::optional<double> west, east;
};

// Traces a centre-and-range zone. At every latitude the zone holds one
// interval of longitudes around the centre's (the distance grows with the
// difference of longitudes), and its latitudes are those whose distance
// straight north or south is below the range. So the outline is the
// eastern ends of those intervals from south to north and the western ends
// back, each end found by bisection on the decision itself and cut to the
// valid longitudes.
class CircleTracer {
 public:
  CircleTracer(const ZoneFeature& zone, double toleranceNm)
      : entry_(FeatureEntry(zone)),
        tolerance_(toleranceNm > kOutlineToleranceNm ? toleranceNm : kOutlineToleranceNm),
        step_(toleranceNm > kOutlineToleranceNm ? toleranceNm / 4 / 60 : 0) {
    centreLat_ = std::clamp(static_cast<double>(entry_.lat1), -kMaxLatitude, kMaxLatitude);
    centreLon_ = std::clamp(static_cast<double>(entry_.lon1), -kMaxLongitude, kMaxLongitude);
    outline_.clipped = centreLat_ != entry_.lat1 || centreLon_ != entry_.lon1;
  }

  ZoneOutline Trace() {
    if (std::isnan(entry_.lat1) || std::isnan(entry_.lon1) || !(entry_.range > 0))
      return {};  // holds nothing anywhere
    if (!Inside(centreLat_, entry_.lon1)) return outline_;
    const double south = LatitudeEdge(-kMaxLatitude);
    const double north = LatitudeEdge(kMaxLatitude);
    std::vector<Slice> slices;
    slices.push_back(SliceAt(south));
    const double step = (north - south) / kFirstSamples;
    for (int i = 1; i <= kFirstSamples; ++i) {
      const double lat = i == kFirstSamples ? north : south + step * i;
      Refine(slices.back(), SliceAt(lat), slices);
    }
    BuildRings(slices);
    return outline_;
  }

 private:
  bool Inside(double lat, double lon) const { return ZoneContains(entry_, lat, lon); }

  // The last latitude in the zone straight north or south of the centre,
  // towards the given limit.
  double LatitudeEdge(double limit) {
    if (Inside(limit, entry_.lon1)) {
      outline_.clipped = true;
      return limit;
    }
    return Edge(centreLat_, limit, [&](double lat) { return Inside(lat, entry_.lon1); }, step_);
  }

  Slice SliceAt(double lat) {
    Slice slice;
    slice.lat = lat;
    // The valid longitude nearest to the centre's: when it is outside the
    // zone, so is every valid longitude at this latitude.
    if (!Inside(lat, centreLon_)) return slice;
    const auto end = [&](double limit) {
      if (Inside(lat, limit)) {
        outline_.clipped = true;
        return limit;
      }
      // The step in degrees of latitude is no more in miles along a parallel.
      return Edge(centreLon_, limit, [&](double lon) { return Inside(lat, lon); }, step_);
    };
    slice.west = end(-kMaxLongitude);
    slice.east = end(kMaxLongitude);
    return slice;
  }

  // How far, in nautical miles, the middle slice's ends lie from the chord
  // between the outer ones; infinite when some are empty and some not.
  static double Deviation(const Slice& a, const Slice& mid, const Slice& b) {
    if (!a.east && !mid.east && !b.east) return 0;
    if (!a.east || !mid.east || !b.east) return INFINITY;
    const double scale = 60 * std::cos(mid.lat * kDegreesToRadians);
    const double east = std::fabs(*mid.east - (*a.east + *b.east) / 2) * scale;
    const double west = std::fabs(*mid.west - (*a.west + *b.west) / 2) * scale;
    return std::max(east, west);
  }

  // Appends the slices after a up to b, splitting the step while the chord
  // strays from the edge.
  void Refine(Slice a, const Slice& b, std::vector<Slice>& slices) {
    const double midLat = a.lat + (b.lat - a.lat) / 2;
    if (b.lat - a.lat > kFinestStep && midLat != a.lat && midLat != b.lat) {
      const Slice mid = SliceAt(midLat);
      if (Deviation(a, mid, b) > tolerance_) {
        Refine(a, mid, slices);
        Refine(mid, b, slices);
        return;
      }
    }
    slices.push_back(b);
  }

  // One ring per run of non-empty slices.
  void BuildRings(const std::vector<Slice>& slices) {
    for (size_t i = 0; i < slices.size();) {
      if (!slices[i].east) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < slices.size() && slices[end].east) ++end;
      std::vector<LonLat> ring;
      const auto add = [&](double lon, double lat) {
        if (ring.empty() || !(ring.back() == LonLat{lon, lat})) ring.push_back({lon, lat});
      };
      for (size_t k = i; k < end; ++k) add(*slices[k].east, slices[k].lat);
      for (size_t k = end; k-- > i;) add(*slices[k].west, slices[k].lat);
      // A zone thinner than the coordinates' resolution still gets a ring.
      while (ring.size() < 3) ring.push_back(ring.back());
      ring.push_back(ring.front());
      outline_.rings.push_back(std::move(ring));
      i = end;
    }
  }

  const ZoneEntry entry_;
  const double tolerance_;
  const double step_;  // degrees; 0: each edge to the last bit
  double centreLat_, centreLon_;
  ZoneOutline outline_;
};

}  // namespace

bool FeatureContains(const ZoneFeature& zone, double latitude, double longitude) {
  return ZoneContains(FeatureEntry(zone), latitude, longitude);
}

ZoneOutline OutlineZone(const ZoneFeature& zone, double toleranceNm) {
  return zone.isRectangle ? OutlineRectangle(zone) : CircleTracer(zone, toleranceNm).Trace();
}

}  // namespace zw::preview
