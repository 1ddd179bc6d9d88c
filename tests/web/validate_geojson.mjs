// Validates a zonewipe-preview GeoJSON file: the maintained validator
// @placemarkio/check-geojson for RFC 7946, then what it leaves out and the
// preview promises: exterior rings counter-clockwise, positions within the
// valid coordinates, each feature a zone or an object with its properties.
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
const zoneKeys = ["zoneList", "line", "entry", "kinds", "shape", "clipped", "disabled", "files", "notes"];
// Notes: lists of {code, text}, on every zone and in the collection.
function notes(list, where) {
  if (!Array.isArray(list)) { problems.push(`${where}: notes is not a list`); return; }
  list.forEach((n, k) => {
    if (typeof n.code !== "string" || !/^[a-z0-9]+(-[a-z0-9]+)*$/.test(n.code) || typeof n.text !== "string" || !n.text)
      problems.push(`${where}: note ${k} is not a {code, text}: ${JSON.stringify(n)}`);
  });
}
const objectKeys = ["file", "kind", "recordKind", "offset", "latitude", "longitude", "disabledBy"];
let zones = 0, objects = 0;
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
  const keys = p.feature === "zone" ? zoneKeys : p.feature === "object" ? objectKeys : null;
  if (!keys) { problems.push(`${where}: property "feature" is ${JSON.stringify(p.feature)}`); return; }
  for (const k of keys) if (!(k in p)) problems.push(`${where}: no property ${k}`);
  const g = f.geometry;
  if (p.feature === "zone") {
    zones++;
    if (p.shape === "circle" && typeof p.rangeNm !== "number") problems.push(`${where}: circle without rangeNm`);
    if (g && g.type === "Polygon") ring(g.coordinates[0], where);
    else if (g && g.type === "MultiPolygon") g.coordinates.forEach(c => ring(c[0], where));
    else if (g !== null) problems.push(`${where}: zone geometry ${g.type}`);
    notes(p.notes, where);
    const sum = Object.values(p.files).reduce((a, b) => a + b, 0);
    if (sum !== p.disabled) problems.push(`${where}: files add up to ${sum}, disabled is ${p.disabled}`);
  } else {
    objects++;
    if (g !== null && g.type !== "Point") problems.push(`${where}: object geometry ${g.type}`);
    if (g && (g.coordinates[0] !== p.longitude || g.coordinates[1] !== p.latitude)) problems.push(`${where}: point and properties disagree`);
    if (p.kind === "texture" && !("level" in p)) problems.push(`${where}: cell without level`);
  }
});
notes(collection.notes, "the collection");
if (problems.length) {
  for (const p of problems.slice(0, 50)) console.error(p);
  console.error(`${file}: ${problems.length} problems`);
  process.exit(1);
}
console.log(`${file}: valid, ${zones} zones, ${objects} objects`);
