// The page around the intro: the start cover, the machine's pacing by the
// sound card's clock, frames to the canvas, keys to the emulated keyboard,
// and the DOS screen at the end. window.intro.status is what tests read.
'use strict';
(() => {
  const CHIP_RATE = 14318180 / 288;  // the OPL2's sample rate on a PC's crystal
  const LEAD = 0.06;                 // sound queued ahead of the speaker, seconds
  const REFILL = 0.03;               // how low the queue goes before the machine runs
                                     // again: each wake costs a stack rewind
  const MAX_STEP = 0.1;              // most virtual time one wake may run
  const FRAME_KEEP = 16;             // frame slots in the module (web_intro.cpp)

  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), cover = $('cover'), dos = $('dos'), message = $('message');
  const draw = canvas.getContext('2d', { alpha: false });

  const status = {
    state: 'loading',     // loading, ready, running, ended, failed
    run: 0,               // runs started since the page loaded
    retraces: 0,          // retraces the machine has made in this run
    pictures: 0,          // of their frames, the ones that differed from the one before
    shownRetrace: 0,      // the retrace whose frame is on the canvas
    virtualSeconds: 0,    // the machine's clock
    audioSamples: 0,      // OPL2 samples handed to the sound worklet
    playedSamples: 0,     // samples the worklet has played, at the context's rate
    audibleSamples: 0,    // of those, the ones that were not silence
    audioRate: 0,
    underruns: 0,
    silent: false,
    whyNoSound: '',
    exitCode: null,
    output: '',
    message: '',
    machineMs: 0,         // main-thread time spent in the machine and the synth
    wakes: 0,             // times the page woke the machine
    longestWakeMs: 0,
    clickToFirstFrameMs: null,
  };
  const shown = () => Object.freeze({ ...status });
  Object.defineProperty(window, 'intro', {
    value: Object.freeze({ get status() { return shown(); }, restart }),
  });

  function say(text) {
    status.message = text;
    message.textContent = text;
  }

  // ---- the module -------------------------------------------------------
  let module = null;
  let wantStart = false;
  const page = {};  // what web_intro.cpp calls, as Module.introPage

  if (typeof WebAssembly !== 'object' || typeof createIntroModule !== 'function') {
    status.state = 'failed';
    cover.textContent = 'This browser cannot run WebAssembly, which the intro needs.';
    say(cover.textContent);
  } else {
    createIntroModule({ introPage: page }).then((m) => {
      module = m;
      status.state = 'ready';
      cover.textContent = 'Click or press a key to start';
      if (wantStart) start();
    }, (e) => {
      status.state = 'failed';
      cover.textContent = 'The intro could not be loaded.';
      say(`${cover.textContent} (${e})`);
    });
  }

  // ---- sound --------------------------------------------------------------
  let audio = null;  // { context, node }
  async function openSound() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || typeof AudioWorkletNode !== 'function') {
      throw new Error('this browser has no Web Audio worklets');
    }
    const context = new Context({ latencyHint: 'interactive' });
    context.resume();
    try {
      // Worklets exist only on secure pages (https, 127.0.0.1).
      if (!context.audioWorklet) throw new Error('no audio worklets on a page that is not secure');
      await context.audioWorklet.addModule('sound_worklet.js');
    } catch (e) {
      context.close();
      throw e;
    }
    const node = new AudioWorkletNode(context, 'intro-sound', {
      numberOfInputs: 0, outputChannelCount: [1],
      processorOptions: { inputRate: CHIP_RATE },
    });
    node.connect(context.destination);
    // A browser may hold the sound back (no gesture it counts); the machine,
    // paced by the sound, would stand still.
    if (context.state !== 'running') {
      await Promise.race([
        new Promise((resolve) => { context.onstatechange = resolve; }),
        new Promise((resolve) => setTimeout(resolve, 500)),
      ]);
    }
    if (context.state !== 'running') {
      context.close();
      throw new Error('the browser did not start it');
    }
    node.port.onmessage = (e) => heard(e.data);
    status.audioRate = context.sampleRate;
    return { context, node };
  }

  // ---- one run ------------------------------------------------------------
  let run = null;  // the state of the run in progress
  let clickAt = 0;
  let pending = null;  // the options of the run that replaces this one

  function newRun() {
    return {
      delivered: 0,         // samples handed over
      report: null,         // the worklet's last report
      wake: null,           // resolves the machine's wait
      now: 0,               // virtual seconds at the machine's last wait
      target: 0,
      wokenAt: 0,
      frames: [],           // { picture, retrace, seconds }, oldest first
      shownPicture: 0,
      keys: [],
      held: new Set(),
      tickAt: 0,
      ticker: 0,
      origin: 0,            // virtual seconds at the first sound (after a jump)
    };
  }

  // Runs the intro again with options { seed, keys, jumpToLine, exit }: the
  // run in progress ends where it is and a new one starts, with the sound as
  // it was (a page that has not started yet keeps them for its first run).
  function restart(options) {
    pending = options;
    if (status.state === 'running') {
      if (run && run.wake) {
        const wake = run.wake;
        run.wake = null;
        wake(-1);
      }
    } else if (status.state === 'ended' || status.state === 'failed') {
      start();
    }
  }

  async function start() {
    if (status.state === 'loading') { wantStart = true; return; }
    // A run that failed may be tried again, a page that could not load not.
    if (status.state === 'running' || !module) return;
    status.state = 'running';
    clickAt = performance.now();
    cover.hidden = true;
    dos.hidden = true;
    canvas.hidden = false;
    say('');
    if (!audio && !status.silent) {
      try {
        audio = await openSound();
      } catch (e) {
        status.silent = true;
        status.whyNoSound = e.message;
      }
    }
    if (status.silent) say(`No sound (${status.whyNoSound}): the intro runs silently.`);
    else audio.node.port.postMessage({ reset: true });

    const options = pending || {};
    pending = null;
    const seed = options.seed ?? (params.has('seed') ? Number(params.get('seed')) >>> 0
      : Math.floor((Date.now() / 1000) % 86400 * 18.2));
    const error = module.ccall('webIntroPrepare', 'string', ['number', 'string'],
                               [seed, options.keys ?? (params.get('keys') || '')]);
    if (options.jumpToLine) module._webIntroJump(options.jumpToLine, options.exit ? 1 : 0);
    if (error) {
      status.state = 'failed';
      say(`The key script in the address was refused: ${error}`);
      return;
    }
    Object.assign(status, {
      run: status.run + 1, retraces: 0, pictures: 0, shownRetrace: 0, virtualSeconds: 0, audioSamples: 0,
      playedSamples: 0, audibleSamples: 0, underruns: 0, exitCode: null, output: '',
      machineMs: 0, wakes: 0, longestWakeMs: 0, clickToFirstFrameMs: null,
    });
    run = newRun();
    if (status.silent) run.ticker = setInterval(silentTick, 10);
    let code;
    try {
      code = await module.ccall('webIntroRun', 'number', ['number'], [status.silent ? 0 : 1],
                                { async: true });
    } catch (e) {
      code = 257;
      status.output = String(e);
    }
    if (pending) {
      clearInterval(run.ticker);
      status.state = 'ready';
      start();
      return;
    }
    finish(code);
  }

  // The machine waits here whenever it has caught up with its target.
  page.waitForTarget = (now) => {
    const spent = performance.now() - run.wokenAt;
    if (run.wokenAt) {
      status.machineMs += spent;
      status.wakes += 1;
      status.longestWakeMs = Math.max(status.longestWakeMs, spent);
    }
    run.now = now;
    status.virtualSeconds = now;
    return new Promise((resolve) => { run.wake = resolve; });
  };

  function wakeTo(target) {
    if (!run || !run.wake || target <= run.now + 0.001) return;
    const wake = run.wake;
    run.wake = null;
    run.wokenAt = performance.now();
    wake(Math.min(target, run.now + MAX_STEP));
  }

  // The worklet has played some more: keep between LEAD - REFILL and LEAD
  // seconds of sound queued.
  function heard(report) {
    if (!run) return;
    run.report = { ...report, at: performance.now() };
    Object.assign(status, {
      playedSamples: report.played, audibleSamples: report.audible, underruns: report.underruns,
    });
    const queued = (run.delivered - report.consumed) / CHIP_RATE;
    if (queued < LEAD - REFILL) wakeTo(run.now + LEAD - queued);
  }

  // Without sound the page's clock paces the machine; after a pause (a tab in
  // the background) it runs on from where it was rather than catch up. The
  // target moves on by the time passed, not from where the machine stopped:
  // the machine stops at its next idle point past the target, and counting
  // from there would add that overshoot to every tick.
  function silentTick() {
    const t = performance.now();
    const elapsed = run.tickAt ? Math.min((t - run.tickAt) / 1000, MAX_STEP) : 0.02;
    run.tickAt = t;
    if (run.target < run.now - MAX_STEP) run.target = run.now;
    run.target += elapsed;
    wakeTo(run.target);
  }

  page.sound = (pointer, count) => {
    if (!audio || count === 0) return;
    const samples = new Float32Array(count);
    const from = module.HEAP16.subarray(pointer >> 1, (pointer >> 1) + count);
    for (let i = 0; i < count; ++i) samples[i] = from[i] / 32768;
    audio.node.port.postMessage({ samples }, [samples.buffer]);
    run.delivered += count;
    status.audioSamples = run.delivered;
  };

  page.frame = (picture, retrace, seconds) => {
    run.frames.push({ picture, retrace, seconds });
    if (run.frames.length > FRAME_KEEP - 2) run.frames.shift();
    status.retraces = retrace;
    status.pictures = picture;
  };

  page.jumped = (seconds) => { run.origin = seconds; };

  page.nextKey = () => (run && run.keys.length ? run.keys.shift() : -1);

  // ---- the picture --------------------------------------------------------
  let image = null;
  function hearingNow() {
    if (status.silent || !run.report) return status.virtualSeconds;
    const r = run.report;
    const latency = audio.context.outputLatency || audio.context.baseLatency || 0;
    const since = (performance.now() - r.at) / 1000;
    return run.origin + r.consumed / CHIP_RATE + Math.min(since, 0.05) - latency;
  }

  function show() {
    requestAnimationFrame(show);
    if (!run || status.state !== 'running' || !run.frames.length) return;
    const at = hearingNow();
    let pick = 0;
    while (pick + 1 < run.frames.length && run.frames[pick + 1].seconds <= at) ++pick;
    const f = run.frames[pick];
    run.frames.splice(0, pick);
    status.shownRetrace = f.retrace;
    if (f.picture === run.shownPicture) return;
    const slot = (f.picture - 1) % FRAME_KEEP;
    const buffer = module.HEAPU8.buffer;
    if (!image || image.buffer !== buffer || image.slot !== slot) {
      const pixels = new Uint8ClampedArray(buffer, module._webFrameSlot(slot), 320 * 200 * 4);
      image = { buffer, slot, data: new ImageData(pixels, 320, 200) };
    }
    draw.putImageData(image.data, 0, 0);
    run.shownPicture = f.picture;
    if (status.clickToFirstFrameMs === null) {
      status.clickToFirstFrameMs = performance.now() - clickAt;
    }
  }
  requestAnimationFrame(show);

  // ---- the end ------------------------------------------------------------
  function finish(code) {
    clearInterval(run.ticker);
    if (audio) audio.node.port.postMessage({ reset: true });
    status.exitCode = code;
    const ended = code < 256;
    if (ended || !status.output) status.output = module.UTF8ToString(module._webIntroOutput());
    status.state = ended ? 'ended' : 'failed';
    canvas.hidden = true;
    dos.hidden = false;
    dos.textContent = '';
    const lines = status.output.replace(/\r/g, '').replace(/\n$/, '');
    const text = ended ? `C:\\>INTRO\n${lines}\n\nC:\\>` :
      `C:\\>INTRO\nThe emulated PC stopped: ${lines}\n\nC:\\>`;
    dos.append(text);
    const cursor = document.createElement('span');
    cursor.className = 'cursor';
    cursor.textContent = '_';
    const again = document.createElement('button');
    again.id = 'again';
    again.type = 'button';
    again.textContent = 'Run it again (Enter)';
    again.addEventListener('click', (e) => { e.stopPropagation(); start(); });
    dos.append(cursor, '\n\n', again);
  }

  // ---- keys and gestures --------------------------------------------------
  const keyCodes = new Map();
  // Asked while the machine sleeps: straight through the exports, as ccall
  // would wait for the sleep to end.
  function pcKey(code) {
    if (!keyCodes.has(code)) {
      const at = module._webKeyName();
      const bytes = new TextEncoder().encode(code).subarray(0, 31);
      module.HEAPU8.set(bytes, at);
      module.HEAPU8[at + bytes.length] = 0;
      keyCodes.set(code, module._webKeyOf());
    }
    return keyCodes.get(code);
  }

  window.addEventListener('keydown', (e) => {
    if (status.state === 'ready') { e.preventDefault(); start(); return; }
    if (status.state === 'ended' && e.code === 'Enter') { e.preventDefault(); start(); return; }
    keyChange(e, true);
  });
  window.addEventListener('keyup', (e) => keyChange(e, false));
  // Keys held when the page loses the keyboard come up, or they would repeat.
  window.addEventListener('blur', () => {
    if (!run) return;
    for (const k of run.held) run.keys.push(k);
    run.held.clear();
  });

  function keyChange(e, down) {
    if (status.state !== 'running' || !module) return;
    const k = pcKey(e.code);
    if (k < 0) return;
    // The browser keeps its own shortcuts and function keys.
    if (!(e.ctrlKey || e.metaKey || /^F\d+$/.test(e.code))) e.preventDefault();
    if (e.repeat) return;  // the emulated keyboard repeats a held key itself
    if (down) run.held.add(k); else run.held.delete(k);
    run.keys.push(down ? k | 0x10000 : k);
  }

  cover.addEventListener('click', start);
  dos.addEventListener('click', () => { if (status.state === 'ended') start(); });
  const stage = $('stage');
  function fullScreen() {
    if (document.fullscreenElement) { document.exitFullscreen(); return; }
    stage.requestFullscreen().then(() => {
      // In full screen Escape belongs to the intro (held, it still leaves).
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    }, () => {});
  }
  $('fullscreen').addEventListener('click', fullScreen);
  canvas.addEventListener('dblclick', fullScreen);
})();
