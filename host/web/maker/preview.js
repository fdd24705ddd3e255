// The live preview: the player page in a frame, its emulated PC run again
// with the last good sources' data area a moment after each change (typing
// restarts it once, not at every key), jumping to where the change shows: a
// message line's pair, the exit sequence for the credits, the start for the
// rest. The player page's own machine and pacing do it all (page.js).
'use strict';
const makerPreview = (() => {
  const SETTLE_MS = 120;  // a pause this long in the typing restarts the preview
  const SEED = 0;         // the same transitions every time, as introcap's default

  const status = {
    restarts: 0,        // runs the preview was asked for
    shown: 0,           // of those, the ones whose first frame is on its canvas
    latencyMs: null,    // from the last change to that first frame
    jump: 'start',
    settled: true,      // the last run asked for is on the canvas, none is waiting
  };
  let frame = null, timer = 0, changedAt = 0, waitingFor = 0;

  function player() {
    const w = frame && frame.contentWindow;
    return w && w.intro ? w.intro : null;
  }

  // Watches the player for the first frame of the run asked for last.
  function watch() {
    requestAnimationFrame(watch);
    const intro = player();
    if (!intro || !waitingFor) return;
    const s = intro.status;
    if (s.run >= waitingFor && s.state === 'running' && s.shownRetrace > 0) {
      status.shown += 1;
      status.latencyMs = performance.now() - changedAt;
      waitingFor = 0;
      status.settled = !timer;
    }
  }

  // box: the element the frame goes in; area(): the data area of the last
  // good sources, or null when there are none yet; saveExe(): the group's
  // INTRO.EXE saved, which the player page's download link stands for here.
  function build(box, area, saveExe) {
    frame = document.createElement('iframe');
    frame.title = 'The intro as it stands, on the player page';
    frame.src = `../index.html?seed=${SEED}`;
    frame.addEventListener('load', () => {
      const link = frame.contentDocument.getElementById('download');
      link.title = 'Your INTRO.EXE, written by this page';
      link.addEventListener('click', (e) => {
        e.preventDefault();
        saveExe();
      });
    });
    box.replaceChildren(frame);
    requestAnimationFrame(watch);
    const run = () => {
      timer = 0;
      const intro = player();
      const bytes = area();
      if (!intro || !bytes) return;
      status.restarts += 1;
      const at = { start: {}, pair: { jumpToLine: 1 }, exit: { jumpToLine: 1, exit: true } };
      const jump = typeof status.jump === 'number' ? { jumpToLine: status.jump } : at[status.jump];
      intro.restart({ seed: SEED, area: bytes, ...jump });
      waitingFor = intro.status.run + 1;
    };
    return {
      // A change to the sources; `jump` says where it shows ('start', 'pair',
      // 'exit' or the first line of a pair).
      changed(jump) {
        changedAt = performance.now();
        status.jump = jump;
        status.settled = false;
        clearTimeout(timer);
        timer = setTimeout(run, SETTLE_MS);
      },
      // A jump asked for with a button: at once.
      jumpTo(jump) {
        changedAt = performance.now();
        status.jump = jump;
        status.settled = false;
        clearTimeout(timer);
        run();
      },
      status: () => ({ ...status }),
    };
  }

  return Object.freeze({ build });
})();
