// The sound card's output: the OPL2's samples at its own rate come from the
// page in chunks, go through the band-limited resampler to the context's rate
// and out. What has been played goes back to the page, whose clock it is.
import { Resampler } from './resampler.js';

const REPORT_QUANTA = 4;          // about 11 ms at 48 kHz
const AUDIBLE_PEAK = 1 / 1024;    // -60 dBFS: a quantum above it is not silence

class IntroSound extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.inputRate = options.processorOptions.inputRate;
    this.reset();
    this.ending = null;  // the end of the last run's sound, played before the next run's
    this.port.onmessage = (e) => {
      if (e.data.samples) this.queue.push(e.data.samples);
      if (e.data.reset) this.reset();
    };
  }

  // A new run: what is queued of the last one (its end, faded out) is still
  // played, then the new run's sound, counted afresh.
  reset() {
    if (this.resampler && (this.queue.length || this.resampler.available())) {
      this.ending = { resampler: this.resampler, queue: this.queue };
    }
    this.start();
  }

  // Plays what is left of the last run into `out`, silence after it. (What
  // stays inside the resampler's filter, a fraction of a millisecond, is the
  // end of the fade: silence already.)
  playEnding(out) {
    const { resampler, queue } = this.ending;
    while (resampler.available() < out.length && queue.length) resampler.push(queue.shift());
    const got = resampler.pull(out);
    out.fill(0, got);
    if (got < out.length) this.ending = null;
  }

  start() {
    this.resampler = new Resampler(this.inputRate, sampleRate);
    this.queue = [];
    this.taken = 0;      // input samples handed to the resampler
    this.played = 0;     // output samples played from the intro's sound
    this.audible = 0;    // of those, the ones in quanta that were not silent
    this.underruns = 0;
    this.quanta = 0;
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (this.ending) {
      this.playEnding(out);
      return true;
    }
    while (this.resampler.available() < out.length && this.queue.length) {
      const chunk = this.queue.shift();
      this.resampler.push(chunk);
      this.taken += chunk.length;
    }
    const got = this.resampler.pull(out);
    out.fill(0, got);
    if (got < out.length && this.taken > 0) ++this.underruns;
    let peak = 0;
    for (let i = 0; i < got; ++i) peak = Math.max(peak, Math.abs(out[i]));
    this.played += got;
    if (peak > AUDIBLE_PEAK) this.audible += got;
    if (++this.quanta % REPORT_QUANTA === 0) {
      this.port.postMessage({
        consumed: this.resampler.inputUsed(), played: this.played, audible: this.audible,
        underruns: this.underruns, time: currentTime,
      });
    }
    return true;
  }
}

registerProcessor('intro-sound', IntroSound);
