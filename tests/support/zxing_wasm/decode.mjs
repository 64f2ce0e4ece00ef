// Test oracle: reads barcodes from 8-bit grayscale PGM (P5) files with the zxing-wasm
// reader and prints, for each file, one JSON line:
//   {"file": "...", "results": [{"format": "...", "bytes": "<hex>", "symbologyIdentifier": "..."}], "error": "..."}
// Usage: node decode.mjs FORMAT FILE.pgm [FILE.pgm ...]
// FORMAT is a zxing-wasm format name ("DataBarLimited", "rMQRCode", "Aztec", ...) or "any".
// The .wasm binary is read from node_modules: nothing is fetched at run time.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { readBarcodesFromImageData, setZXingModuleOverrides } from "zxing-wasm/reader";

const require = createRequire(import.meta.url);
const wasmPath = require.resolve("zxing-wasm/reader/zxing_reader.wasm");
setZXingModuleOverrides({
  wasmBinary: readFileSync(wasmPath),
  locateFile: (name) => (name.endsWith(".wasm") ? wasmPath : name),
});

// "P5 <width> <height> <maxval>" then width * height bytes; '#' comments allowed in the header.
function readPgm(path) {
  const data = readFileSync(path);
  const fields = [];
  let pos = 0;
  while (fields.length < 4) {
    while (pos < data.length && /\s/.test(String.fromCharCode(data[pos]))) pos++;
    if (data[pos] === 0x23) {
      while (pos < data.length && data[pos] !== 0x0a) pos++;
      continue;
    }
    let end = pos;
    while (end < data.length && !/\s/.test(String.fromCharCode(data[end]))) end++;
    if (end === pos) throw new Error("truncated PGM header");
    fields.push(data.subarray(pos, end).toString("latin1"));
    pos = end;
  }
  pos++; // the one white-space byte after maxval
  const [magic, w, h, maxval] = fields;
  const width = Number(w);
  const height = Number(h);
  if (magic !== "P5" || Number(maxval) !== 255 || !(width > 0) || !(height > 0))
    throw new Error("not an 8-bit P5 PGM");
  const gray = data.subarray(pos, pos + width * height);
  if (gray.length !== width * height) throw new Error("truncated PGM pixels");
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < gray.length; i++) {
    rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = gray[i];
    rgba[4 * i + 3] = 255;
  }
  return { data: rgba, width, height, colorSpace: "srgb" };
}

const [format, ...files] = process.argv.slice(2);
if (!format || files.length === 0) {
  console.error("usage: node decode.mjs FORMAT|any FILE.pgm...");
  process.exit(2);
}
const options = {
  formats: format === "any" ? [] : [format],
  tryHarder: true,
  tryRotate: true,
  tryInvert: false,
  maxNumberOfSymbols: 8,
};
for (const file of files) {
  const line = { file, results: [], error: "" };
  try {
    for (const r of await readBarcodesFromImageData(readPgm(file), options)) {
      if (!r.isValid) continue;
      line.results.push({
        format: r.format,
        bytes: Buffer.from(r.bytes).toString("hex"),
        symbologyIdentifier: r.symbologyIdentifier,
      });
    }
  } catch (e) {
    line.error = String(e && e.message ? e.message : e);
  }
  console.log(JSON.stringify(line));
}
