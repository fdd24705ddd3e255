// The page's sound: the worklet (sound_worklet.js) that resamples the chip's
// output to the browser's rate and tells what it has played, behind a gain
// for the volume and mute.
'use strict';

// Opens the sound for samples at inputRate; onReport gets the worklet's
// reports of what it has played. Throws, saying why, where the browser gives
// no sound.
async function openIntroSound(inputRate, onReport) {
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
    processorOptions: { inputRate },
  });
  const gain = context.createGain();
  node.connect(gain).connect(context.destination);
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
  node.port.onmessage = (e) => onReport(e.data);
  return { context, node, gain };
}
