// The player's controls: keys to the emulated keyboard (but for the few the
// page keeps), the buttons under the picture, full screen, and a long press
// on the picture for those without a keyboard.
'use strict';
(() => {
  const player = introPlayer;
  const status = player.status;
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), cover = $('cover');
  const ESCAPE_HOLD_MS = 1500;  // long enough for the intro to see it (it repeats after 500 ms)
  const LONG_PRESS_MS = 700;

  // ---- keys ---------------------------------------------------------------
  // The intro reads only Escape; of the keys it never reads, the page keeps
  // M (mute) and P (pause) for itself, and Tab moves between the controls.
  const PAGE_KEYS = { KeyM: () => toggleMute(), KeyP: () => player.setPaused(!status.paused) };

  function onControl(e) {
    return e.target instanceof Element && e.target.closest('#controls') !== null;
  }

  window.addEventListener('keydown', (e) => {
    if (e.code === 'Tab') return;
    // A control's own keys press it.
    if (onControl(e) && (e.code === 'Enter' || e.code === 'Space')) return;
    const plain = !(e.ctrlKey || e.altKey || e.metaKey);
    if (plain && PAGE_KEYS[e.code]) {
      e.preventDefault();
      if (!e.repeat) PAGE_KEYS[e.code]();
      return;
    }
    if (status.state === 'ready') { e.preventDefault(); player.start(); return; }
    if (status.state === 'ended' && e.code === 'Enter') { e.preventDefault(); player.again(); return; }
    keyChange(e, true);
  });
  window.addEventListener('keyup', (e) => {
    if (e.code === 'Tab' || PAGE_KEYS[e.code]) return;
    keyChange(e, false);
  });
  // Keys held when the page loses the keyboard come up, or they would repeat.
  window.addEventListener('blur', () => {
    const run = player.run;
    if (!run) return;
    for (const k of run.held) run.keys.push(k);
    run.held.clear();
  });

  function keyChange(e, down) {
    const run = player.run;
    // A key's release may come while the sound is still being opened.
    if (status.state !== 'running' || !run) return;
    const k = player.pcKey(e.code);
    if (k < 0) return;
    // The browser keeps its own shortcuts and function keys.
    if (!(e.ctrlKey || e.metaKey || /^F\d+$/.test(e.code))) e.preventDefault();
    if (e.repeat) return;  // the emulated keyboard repeats a held key itself
    if (down === run.held.has(k)) return;
    if (down) run.held.add(k); else run.held.delete(k);
    run.keys.push(down ? k | 0x10000 : k);
  }

  // Escape held down a moment, as a person holds it to leave.
  function holdEscape() {
    const run = player.run;
    const k = player.pcKey('Escape');
    if (status.state !== 'running' || !run || k < 0 || run.held.has(k)) return;
    run.held.add(k);
    run.keys.push(k | 0x10000);
    setTimeout(() => {
      if (!run.held.delete(k)) return;
      run.keys.push(k);
    }, ESCAPE_HOLD_MS);
  }

  // ---- buttons ------------------------------------------------------------
  const pause = $('pause'), mute = $('mute'), volume = $('volume'), escape = $('escape');
  function toggleMute() {
    player.setLoudness(!status.muted, status.volume);
    showLoudness();
  }
  function showLoudness() {
    mute.setAttribute('aria-pressed', String(status.muted));
    mute.textContent = status.muted ? 'Unmute (M)' : 'Mute (M)';
  }
  mute.addEventListener('click', toggleMute);
  volume.addEventListener('input', () => player.setLoudness(status.muted, Number(volume.value)));
  pause.addEventListener('click', () => player.setPaused(!status.paused));
  escape.addEventListener('click', holdEscape);
  $('again').addEventListener('click', () => player.again());
  cover.addEventListener('click', () => player.start());

  // What the buttons may do follows the run; a paused run shows it on its button.
  player.controls.running = (running) => {
    pause.disabled = !running;
    escape.disabled = !running;
    if (running) canvas.focus({ preventScroll: true });
  };
  setInterval(() => {
    pause.setAttribute('aria-pressed', String(status.paused));
    pause.textContent = status.paused ? 'Resume (P)' : 'Pause (P)';
  }, 200);

  // ---- full screen --------------------------------------------------------
  const playerElement = $('player');
  function fullScreen() {
    if (document.fullscreenElement) { document.exitFullscreen(); return; }
    playerElement.requestFullscreen().then(() => {
      // In full screen Escape belongs to the intro (held, it still leaves).
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
    }, () => {});
  }
  $('fullscreen').addEventListener('click', fullScreen);
  canvas.addEventListener('dblclick', fullScreen);

  // ---- a long press on the picture: Escape, for touch screens -------------
  let pressTimer = 0;
  canvas.addEventListener('pointerdown', () => {
    clearTimeout(pressTimer);
    pressTimer = setTimeout(holdEscape, LONG_PRESS_MS);
  });
  for (const end of ['pointerup', 'pointercancel', 'pointerleave']) {
    canvas.addEventListener(end, () => clearTimeout(pressTimer));
  }
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
})();
