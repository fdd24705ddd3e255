// A band-limited resampler for a stream of samples: a Kaiser-windowed sinc
// filter, tabulated at 256 phases between two input samples and interpolated
// between them. The cut-off lies below the lower of the two Nyquist rates, so
// that nothing above it folds back into the audible band.
const PHASES = 256;

function besselI0(x) {
  let sum = 1, term = 1;
  for (let k = 1; k < 30; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

export class Resampler {
  // halfTaps input samples each side; 24 at 60 dB give a 3.8 kHz transition at
  // the OPL2's 49716 Hz, which puts the band from 20 kHz to 24 kHz inside it.
  constructor(inputRate, outputRate, { halfTaps = 24, attenuationDb = 60, passFraction = 0.92 } = {}) {
    const shrink = Math.min(1, outputRate / inputRate);
    this.step = inputRate / outputRate;
    this.half = Math.ceil(halfTaps / shrink);
    const taps = 2 * this.half;
    const cutoff = 0.5 * shrink * passFraction;  // cycles per input sample
    const beta = 0.1102 * (attenuationDb - 8.7);
    const norm = besselI0(beta);
    this.table = new Float32Array((PHASES + 1) * taps);
    for (let p = 0; p <= PHASES; ++p) {
      const row = this.table.subarray(p * taps, (p + 1) * taps);
      let sum = 0;
      for (let k = 0; k < taps; ++k) {
        const t = p / PHASES + (this.half - 1 - k);
        const x = 2 * cutoff * t;
        const sinc = x === 0 ? 1 : Math.sin(Math.PI * x) / (Math.PI * x);
        const r = t / this.half;
        const window = Math.abs(r) >= 1 ? 0 : besselI0(beta * Math.sqrt(1 - r * r)) / norm;
        row[k] = sinc * window;
        sum += row[k];
      }
      for (let k = 0; k < taps; ++k) row[k] /= sum;  // unity gain at DC
    }
    // Input history; the first output is centred on the first input sample.
    // The position is a sample index and a fraction apart, so that where the
    // input was cut into chunks cannot change a rounding.
    this.buffer = new Float32Array(8192);
    this.length = this.half - 1;
    this.index = this.half - 1;
    this.fraction = 0;
    this.dropped = 0;
  }

  // Input samples the output has passed so far: the stream's clock.
  inputUsed() {
    return this.dropped + this.index - (this.half - 1) + this.fraction;
  }

  push(samples) {
    if (this.length + samples.length > this.buffer.length) {
      const bigger = new Float32Array(2 * (this.length + samples.length));
      bigger.set(this.buffer.subarray(0, this.length));
      this.buffer = bigger;
    }
    this.buffer.set(samples, this.length);
    this.length += samples.length;
  }

  // Output samples the input so far allows.
  available() {
    const room = this.length - this.half - 1 - this.index - this.fraction;
    return room < 0 ? 0 : Math.floor(room / this.step) + 1;
  }

  // Fills `out` as far as the input allows; returns how many samples it wrote.
  pull(out) {
    const taps = 2 * this.half, buf = this.buffer, table = this.table;
    let n = 0, i = this.index, f = this.fraction;
    for (; n < out.length && i + this.half < this.length; ++n) {
      const phase = f * PHASES;
      const p = Math.floor(phase), w = phase - p;
      const row0 = p * taps, row1 = row0 + taps, base = i - this.half + 1;
      let a = 0, b = 0;
      for (let k = 0; k < taps; ++k) {
        const s = buf[base + k];
        a += s * table[row0 + k];
        b += s * table[row1 + k];
      }
      out[n] = a + (b - a) * w;
      f += this.step;
      const whole = Math.floor(f);
      i += whole;
      f -= whole;
    }
    this.fraction = f;
    const drop = i - this.half + 1;
    if (drop > 4096) {
      buf.copyWithin(0, drop, this.length);
      this.length -= drop;
      this.dropped += drop;
      i -= drop;
    }
    this.index = i;
    return n;
  }
}
