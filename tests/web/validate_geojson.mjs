// Validates a zonewipe-preview GeoJSON file: the maintained validator
// @placemarkio/check-geojson for RFC 7946, then what it leaves out and the
// preview promises: exterior rings counter-clockwise, positions within the
// valid coordinates, each feature a zone (accepted or rejected), an object or
// a cell's area with its properties.
//   node validate_geojson.mjs FILE
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { resolve } from "node:path";

const require = createRequire(resolve(process.env.NODE_PATH || "node_modules", "x"));
const { getIssues } = require("@placemarkio/check-geojson");

const file = process.argv[2];
const text = readFileSync(file, "utf8");
const problems = [];
for (const issue of getIssues(text)) problems.push(`check-geojson: ${issue.message} (${issue.from}-${issue.to})`);

const collection = JSON.parse(text);
const zoneKeys = ["rejected", "zoneList", "line", "entry", "kinds", "kindsText", "shape", "clipped", "disabled", "files", "notes"];
const rejectedKeys = ["zoneList", "line", "entry", "reasons"];
const cellKeys = ["file", "kind", "level", "offset", "disabled", "south", "west", "north", "east"];
// Notes: lists of {code, text}, on every zone and in the collection.
function notes(list, where) {
  if (!Array.isArray(list)) { problems.push(`${where}: notes is not a list`); return; }
  list.forEach((n, k) => {
    if (typeof n.code !== "string" || !/^[a-z0-9]+(-[a-z0-9]+)*$/.test(n.code) || typeof n.text !== "string" || !n.text)
      problems.push(`${where}: note ${k} is not a {code, text}: ${JSON.stringify(n)}`);
  });
}
const objectKeys = ["file", "kind", "recordKind", "offset", "latitude", "longitude", "disabled", "disabledBy"];
const isPosition = p => Array.isArray(p) && p.length === 2 && p.every(v => typeof v === "number");
let zones = 0, rejected = 0, objects = 0, cells = 0;
let previousObject = null;
function ring(r, where) {
  let area = 0;
  for (let i = 0; i + 1 < r.length; i++) area += r[i][0] * r[i + 1][1] - r[i + 1][0] * r[i][1];
  // A zone cut down to a line (a rectangle along a pole) has no area, and no
  // orientation to get wrong.
  if (!(area >= 0)) problems.push(`${where}: exterior ring runs clockwise (area ${area})`);
  for (const [lon, lat] of r)
    if (!(Math.abs(lon) <= 180 && Math.abs(lat) <= 90)) problems.push(`${where}: position ${lon},${lat} outside the valid coordinates`);
}
collection.features.forEach((f, n) => {
  const where = `feature ${n}`;
  const p = f.properties || {};
  const keys = p.feature === "zone" ? (p.rejected === true ? rejectedKeys : zoneKeys)
    : p.feature === "object" ? objectKeys : p.feature === "cell" ? cellKeys : null;
  if (!keys) { problems.push(`${where}: property "feature" is ${JSON.stringify(p.feature)}`); return; }
  for (const k of keys) if (!(k in p)) problems.push(`${where}: no property ${k}`);
  const g = f.geometry;
  if (p.feature === "zone" && p.rejected === true) {
    rejected++;
    if (g !== null) problems.push(`${where}: a rejected entry with a geometry`);
    if (!Array.isArray(p.reasons) || !p.reasons.length || !p.reasons.every(r => typeof r === "string" && r))
      problems.push(`${where}: reasons are not a list of texts: ${JSON.stringify(p.reasons)}`);
  } else if (p.feature === "zone") {
    zones++;
    if (p.rejected !== false) problems.push(`${where}: rejected is ${JSON.stringify(p.rejected)}`);
    if (p.kindsText !== p.kinds.join(",")) problems.push(`${where}: kindsText ${JSON.stringify(p.kindsText)} is not the kinds`);
    if (p.shape === "circle" && (typeof p.rangeNm !== "number" || !isPosition(p.centre))) problems.push(`${where}: circle without centre and rangeNm`);
    if (p.shape === "rectangle" && !(isPosition(p.southWest) && isPosition(p.northEast))) problems.push(`${where}: rectangle without its corners`);
    if (g && g.type === "Polygon") ring(g.coordinates[0], where);
    else if (g && g.type === "MultiPolygon") g.coordinates.forEach(c => ring(c[0], where));
    else if (g !== null) problems.push(`${where}: zone geometry ${g.type}`);
    notes(p.notes, where);
    const sum = Object.values(p.files).reduce((a, b) => a + b, 0);
    if (sum !== p.disabled) problems.push(`${where}: files add up to ${sum}, disabled is ${p.disabled}`);
  } else if (p.feature === "object") {
    objects++;
    previousObject = p;
    if (g !== null && g.type !== "Point") problems.push(`${where}: object geometry ${g.type}`);
    if (g && (g.coordinates[0] !== p.longitude || g.coordinates[1] !== p.latitude)) problems.push(`${where}: point and properties disagree`);
    if (p.kind === "texture" && !("level" in p)) problems.push(`${where}: cell without level`);
    if (p.disabled !== (p.disabledBy.length > 0)) problems.push(`${where}: disabled is ${p.disabled} with ${p.disabledBy.length} disables`);
    if ("nearMissOf" in p && (!Array.isArray(p.nearMissOf) || !p.nearMissOf.length ||
        !p.nearMissOf.every(m => typeof m.zoneList === "string" && Number.isInteger(m.line) && m.distanceNm >= 0)))
      problems.push(`${where}: nearMissOf is not a list of {zoneList, line, distanceNm}: ${JSON.stringify(p.nearMissOf)}`);
  } else {
    cells++;
    const o = previousObject;
    if (!o || o.file !== p.file || o.offset !== p.offset || o.level !== p.level || o.disabled !== p.disabled)
      problems.push(`${where}: a cell's area that does not follow its cell`);
    else if ((p.south + p.north) / 2 !== o.latitude || (p.west + p.east) / 2 !== o.longitude)
      problems.push(`${where}: the cell's centre is not the middle of its area`);
    if (!(p.south < p.north && p.west < p.east)) problems.push(`${where}: the cell's edges are out of order`);
    if (g !== null) {
      const r = g.coordinates[0];
      const expected = [[p.west, p.south], [p.east, p.south], [p.east, p.north], [p.west, p.north], [p.west, p.south]];
      if (g.type !== "Polygon" || JSON.stringify(r) !== JSON.stringify(expected)) problems.push(`${where}: the cell's polygon is not its edges`);
      else ring(r, where);
    }
    previousObject = null;
  }
});
notes(collection.notes, "the collection");
if (problems.length) {
  for (const p of problems.slice(0, 50)) console.error(p);
  console.error(`${file}: ${problems.length} problems`);
  process.exit(1);
}
console.log(`${file}: valid, ${zones} zones, ${rejected} rejected entries, ${objects} objects, ${cells} cells' areas`);
