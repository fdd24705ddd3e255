// The page around the intro: loading with its progress, the cover, the
// machine's pacing by the sound card's clock, frames to the canvas, the DOS
// screen the intro leaves, and what to refuse in the address.
// page_controls.js holds the keys, the gestures and the buttons, and
// page_sound.js opens the sound.
// window.intro.status is what tests read.
'use strict';
const introPlayer = (() => {
  const CHIP_RATE = 14318180 / 288;  // the OPL2's sample rate on a PC's crystal
  const LEAD = 0.06;                 // sound queued ahead of the speaker, seconds
  const REFILL = 0.03;               // how low the queue goes before the machine runs
                                     // again: each wake costs a stack rewind
  const MAX_STEP = 0.1;              // most virtual time one wake may run
  const FRAME_KEEP = 16;             // frame slots in the module (web_intro.cpp)
  const LAST_SEED = 0x1800AF;        // the BIOS's time of day runs from 0 to this

  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), cover = $('cover'), message = $('message');
  const draw = canvas.getContext('2d', { alpha: false });

  const status = {
    state: 'loading',     // loading, ready, running, ended, failed
    run: 0,               // runs started since the page loaded
    loadedBytes: 0,       // of intro.wasm, as it comes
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
    paused: false,
    muted: false,
    volume: 1,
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
  function fail(text) {
    status.state = 'failed';
    $('prompt').textContent = text;
    $('progress').hidden = true;
    say(text);
  }

  // A group's intro instead of ours (page_link.js): its page or a link names
  // it, and the title too.
  const groupsOwn = Boolean(document.documentElement.dataset.area) || location.hash.startsWith('#intro=');

  // ---- loading, with its progress ---------------------------------------
  let module = null;
  let wantStart = false;
  const page = {};  // what web_intro.cpp calls, as Module.introPage

  // intro.wasm through a stream that counts what has come, compiled as it comes.
  async function fetchWasm() {
    const response = await fetch('intro.wasm');
    if (!response.ok) throw new Error(`intro.wasm: ${response.status} ${response.statusText}`);
    const packed = response.headers.get('Content-Encoding');
    const total = packed ? 0 : Number(response.headers.get('Content-Length')) || 0;
    const progress = $('progress');
    if (!total) progress.removeAttribute('value');
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) { controller.close(); return; }
        status.loadedBytes += value.length;
        if (total) progress.value = Math.min(1, status.loadedBytes / total);
        controller.enqueue(value);
      },
    });
    return new Response(counted, { headers: { 'Content-Type': 'application/wasm' } });
  }

  function load() {
    cover.hidden = false;
    // A link's group is named once its sources are packed, not by our title.
    if (!location.hash.startsWith('#intro=')) $('name').textContent = document.title.replace(/ intro$/, '');
    if (location.protocol === 'file:') {
      fail('Opened as a file, the page cannot load the intro: serve its folder over http, '
           + 'e.g. with "python3 -m http.server" in it, and open http://127.0.0.1:8000/.');
      return;
    }
    if (typeof WebAssembly !== 'object' || typeof createIntroModule !== 'function') {
      fail('This browser cannot run WebAssembly, which the intro needs.');
      return;
    }
    createIntroModule({
      introPage: page,
      instantiateWasm(imports, receive) {
        fetchWasm().then((r) => WebAssembly.instantiateStreaming(r, imports))
          .then((r) => receive(r.instance, r.module),
                (e) => fail(`The intro could not be loaded (${e.message || e}).`));
        return {};
      },
    }).then((m) => {
      if (status.state === 'failed') return;
      module = m;
      status.state = 'ready';
      $('progress').hidden = true;
      $('prompt').textContent = 'Click or press a key to start';
      if (pending && pending.area) {
        handOverPending();
      } else {
        // A group's page names its group from the area it is about to hand over.
        if (!groupsOwn) showName();
        drawLogo();
      }
      if (wantStart) start();
    }, (e) => fail(`The intro could not be loaded (${e}).`));
  }

  // The page and its cover are titled by the group whose intro runs next, as
  // its data area names it (as the window's title and the video's do).
  function showName() {
    const name = module.ccall('webIntroName', 'string', [], []);
    if (!name) return;
    document.title = `${name} intro`;
    $('name').textContent = name;
  }

  // A group's data area, run from the next start on: the cover shows its
  // name and logo.
  function handOver(area) {
    const at = module._webIntroArea(area.length);  // may grow the memory: HEAPU8 after it
    module.HEAPU8.set(area, at);
    showName();
    drawLogo();
  }

  // The cover's still: the logo's top band in the intro's own colours.
  function drawLogo() {
    const logo = $('logo');
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, module._webLogo(), 320 * 81 * 4);
    logo.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels), 320, 81), 0, 0);
  }

  // ---- sound --------------------------------------------------------------
  let audio = null;  // { context, node, gain }: openIntroSound (page_sound.js)
  function setLoudness() {
    if (audio) audio.gain.gain.value = status.muted ? 0 : status.volume;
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
      again: false,         // the page wants another run once this one is done
      origin: 0,            // virtual seconds at the first sound (after a jump)
    };
  }

  // Runs the intro again with options { seed, keys, jumpToLine, exit, area }: the
  // run in progress ends where it is and a new one starts, with the sound as
  // it was (a page that has not started yet keeps them for its first run).
  function restart(options) {
    pending = options;
    handOverPending();
    if (status.state === 'running' || status.state === 'ended') {
      if (run) run.again = true;
      if (run && run.wake) {
        const wake = run.wake;
        run.wake = null;
        wake(-1);
      }
    } else if (status.state === 'failed') {
      start();
    }
  }

  // A group's data area given before the start: the cover names the group.
  function handOverPending() {
    if (!pending || !pending.area || status.state !== 'ready') return;
    handOver(pending.area);
    pending = { ...pending, area: null };
  }

  // What the address asks for (or a restart's options), or why it is refused.
  function addressRun() {
    if (pending) {
      const options = pending;
      pending = null;
      const address = addressRun();
      return { seed: options.seed ?? address.seed, keys: options.keys ?? address.keys ?? '',
               options };
    }
    const seedText = params.get('seed');
    if (seedText !== null && !(/^\d{1,7}$/.test(seedText) && Number(seedText) <= LAST_SEED)) {
      return { error: `The seed in the address was refused: '${seedText}' is not a whole `
                      + `number from 0 to ${LAST_SEED}.` };
    }
    const keys = params.get('keys') || '';
    const nul = keys.indexOf('\0');
    if (nul >= 0) {
      const line = keys.slice(0, nul).split(/[;\n]/).length;
      return { error: `The key script in the address was refused: keys:${line}: a NUL character.` };
    }
    const seed = seedText !== null ? Number(seedText)
      : Math.floor((Date.now() / 1000) % 86400 * 18.2);
    return { seed, keys, options: {} };
  }

  async function start() {
    if (status.state === 'loading') { wantStart = true; return; }
    // A run that failed may be tried again, a page that could not load not.
    if (status.state === 'running' || status.state === 'ended' || !module) return;
    const asked = addressRun();
    if (asked.error) { fail(asked.error); return; }
    status.state = 'running';
    status.paused = false;
    run = newRun();
    clickAt = performance.now();
    cover.hidden = true;
    controls.running(true);
    say('');
    if (!audio && !status.silent) {
      try {
        audio = await openIntroSound(CHIP_RATE, heard);
        status.audioRate = audio.context.sampleRate;
        setLoudness();
      } catch (e) {
        status.silent = true;
        status.whyNoSound = e.message;
      }
    }
    if (status.silent) say(`No sound (${status.whyNoSound}): the intro runs silently.`);
    else audio.node.port.postMessage({ reset: true });

    const { jumpToLine, exit, area } = asked.options;
    // A group's data area, kept for the runs after this one too.
    if (area) handOver(area);
    const error = module.ccall('webIntroPrepare', 'string', ['number', 'string'],
                               [asked.seed, asked.keys]);
    if (error) {
      controls.running(false);
      fail(`The key script in the address was refused: ${error}`);
      return;
    }
    if (jumpToLine) module._webIntroJump(jumpToLine, exit ? 1 : 0);
    Object.assign(status, {
      run: status.run + 1, retraces: 0, pictures: 0, shownRetrace: 0, virtualSeconds: 0, audioSamples: 0,
      playedSamples: 0, audibleSamples: 0, underruns: 0, exitCode: null, output: '',
      machineMs: 0, wakes: 0, longestWakeMs: 0, clickToFirstFrameMs: null,
    });
    if (status.silent) run.ticker = setInterval(silentTick, 10);
    let code;
    try {
      code = await module.ccall('webIntroRun', 'number', ['number'], [status.silent ? 0 : 1],
                                { async: true });
    } catch (e) {
      code = 257;
      status.output = String(e);
      page.ended(code);
    }
    clearInterval(run.ticker);
    // Ended for another run (the DOS screen's Enter, a restart).
    if (run.again) {
      status.state = 'ready';
      start();
    }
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
    if (run.again) return -1;
    return new Promise((resolve) => { run.wake = resolve; });
  };

  function wakeTo(target) {
    if (!run || !run.wake || status.paused || target <= run.now + 0.001) return;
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
    if (status.paused) { run.tickAt = 0; return; }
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

  // The intro has ended: DOS's screen stays on the canvas, the machine waits
  // at its prompt until another run is asked for.
  page.ended = (code) => {
    if (run.again) return;  // replaced by another run
    status.exitCode = code;
    const ended = code < 256;
    if (ended || !status.output) status.output = module.UTF8ToString(module._webIntroOutput());
    controls.running(false);
    if (ended) {
      status.state = 'ended';
      $('again').hidden = false;
    } else {
      fail(`The emulated PC stopped: ${status.output}`);
    }
  };

  function again() {
    if (status.state !== 'ended' || !run) return;
    $('again').hidden = true;
    run.again = true;
    if (run.wake) {
      const wake = run.wake;
      run.wake = null;
      wake(-1);
    }
  }

  // ---- the picture --------------------------------------------------------
  let image = null;
  function hearingNow() {
    if (status.silent || !run.report) return status.virtualSeconds;
    const r = run.report;
    const latency = audio.context.outputLatency || audio.context.baseLatency || 0;
    const since = status.paused ? 0 : (performance.now() - r.at) / 1000;
    return run.origin + r.consumed / CHIP_RATE + Math.min(since, 0.05) - latency;
  }

  function show() {
    requestAnimationFrame(show);
    if (!run || !(status.state === 'running' || status.state === 'ended') || !run.frames.length) {
      return;
    }
    const at = hearingNow();
    let pick = 0;
    while (pick + 1 < run.frames.length && run.frames[pick + 1].seconds <= at) ++pick;
    const f = run.frames[pick];
    run.frames.splice(0, pick);
    status.shownRetrace = f.retrace;
    if (f.picture === run.shownPicture) return;
    const pointer = module._webShowSlot((f.picture - 1) % FRAME_KEEP);
    const width = module._webShownWidth(), height = module._webShownHeight();
    const buffer = module.HEAPU8.buffer;
    if (!image || image.buffer !== buffer || image.pointer !== pointer || image.width !== width) {
      const pixels = new Uint8ClampedArray(buffer, pointer, width * height * 4);
      image = { buffer, pointer, width, data: new ImageData(pixels, width, height) };
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    draw.putImageData(image.data, 0, 0);
    run.shownPicture = f.picture;
    if (status.clickToFirstFrameMs === null) {
      status.clickToFirstFrameMs = performance.now() - clickAt;
    }
  }
  requestAnimationFrame(show);

  // ---- what the controls reach -------------------------------------------
  // Asked while the machine sleeps: straight through the exports, as ccall
  // would wait for the sleep to end.
  const keyCodes = new Map();
  function pcKey(code) {
    if (!module) return -1;
    if (!keyCodes.has(code)) {
      const at = module._webKeyName();
      const bytes = new TextEncoder().encode(code).subarray(0, 31);
      module.HEAPU8.set(bytes, at);
      module.HEAPU8[at + bytes.length] = 0;
      keyCodes.set(code, module._webKeyOf());
    }
    return keyCodes.get(code);
  }

  const controls = { running() {} };  // page_controls.js fills it in
  const player = {
    status, start, again, pcKey,
    get run() { return run; },
    setPaused(paused) {
      if (status.state !== 'running' || paused === status.paused) return;
      status.paused = paused;
      if (audio) { if (paused) audio.context.suspend(); else audio.context.resume(); }
    },
    setLoudness(muted, volume) {
      status.muted = muted;
      status.volume = volume;
      setLoudness();
    },
    controls,
  };
  load();
  if (groupsOwn) {
    document.head.append(Object.assign(document.createElement('script'), { src: 'page_link.js' }));
  }
  return player;
})();
