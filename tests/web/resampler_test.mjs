// The sound worklet's resampler: what it passes, what it stops, and that a
// stream cut in any chunks comes out the same as in one piece.
// usage: node resampler_test.mjs path/to/resampler.js
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';

const { Resampler } = await import(pathToFileURL(process.argv[2]).href);
const CHIP = 14318180 / 288;

function tone(rate, hz, seconds) {
  const x = new Float32Array(Math.round(rate * seconds));
  for (let i = 0; i < x.length; ++i) x[i] = Math.sin(2 * Math.PI * hz * i / rate);
  return x;
}

function resample(inRate, outRate, input, chunks = [input.length]) {
  const r = new Resampler(inRate, outRate);
  const out = [];
  let at = 0;
  for (let c = 0; at < input.length; ++c) {
    const n = chunks[c % chunks.length];
    r.push(input.subarray(at, at + n));
    at += n;
    const got = new Float32Array(r.available());
    assert.equal(r.pull(got), got.length);
    out.push(...got);
    // The clock the page paces the machine by: input passed so far.
    assert.ok(Math.abs(r.inputUsed() - out.length * inRate / outRate) < 1e-6 * input.length + 1e-3,
              `input used ${r.inputUsed()} after ${out.length} outputs`);
  }
  return Float32Array.from(out);
}

// Output level against the input's, in dB, away from the ends.
function gainDb(inRate, outRate, hz) {
  const y = resample(inRate, outRate, tone(inRate, hz, 0.5));
  let sum = 0, n = 0;
  for (let i = 1000; i < y.length - 1000; ++i, ++n) sum += y[i] * y[i];
  return 20 * Math.log10(Math.sqrt(sum / n) / Math.SQRT1_2);
}

const cases = [
  // [from, to, tone Hz, lowest dB, highest dB]
  [CHIP, 48000, 1000, -0.05, 0.05],
  [CHIP, 48000, 18000, -0.1, 0.1],
  [CHIP, 48000, 24400, -Infinity, -55],  // above 48 kHz's Nyquist: would fold back
  [CHIP, 44100, 1000, -0.05, 0.05],
  [CHIP, 44100, 16000, -0.1, 0.1],
  [CHIP, 44100, 23000, -Infinity, -55],
  [CHIP, 96000, 1000, -0.05, 0.05],
  [CHIP, 96000, 20000, -0.1, 0.1],
];
for (const [from, to, hz, low, high] of cases) {
  const db = gainDb(from, to, hz);
  assert.ok(db >= low && db <= high, `${from} -> ${to} Hz, ${hz} Hz tone: ${db.toFixed(2)} dB`);
}

// Streaming: a second of noise in uneven chunks, against one push; the count
// follows the ratio of the rates.
const noise = Float32Array.from({ length: Math.round(CHIP) }, (_, i) => Math.sin(i * i * 0.001));
for (const to of [44100, 48000, 96000]) {
  const whole = resample(CHIP, to, noise);
  const cut = resample(CHIP, to, noise, [1, 127, 1000, 4099, 13]);
  assert.deepEqual(cut, whole, `chunks change the output at ${to} Hz`);
  assert.ok(Math.abs(whole.length - to) < 60, `${whole.length} samples for a second at ${to} Hz`);
}
console.log(`resampler: ${cases.length} tones and 3 streams as expected`);
