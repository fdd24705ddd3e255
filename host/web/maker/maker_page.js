// The maker page: the form, the song, the last good sources, the link and
// the downloads. window.maker.status is what tests read.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();

  const status = {
    state: 'loading',  // loading, ready, failed
    message: '',
    faults: { group: '', messages: [], credits: [], file: '' },
    song: { name: 'ours', kind: 'ours', error: '' },
    songLoads: 0,      // song files read, good or refused
    goodChanges: 0,    // times the sources changed and kept every rule
    link: '',
    linkError: '',
  };
  Object.defineProperty(window, 'maker', {
    value: Object.freeze({ get status() { return JSON.parse(JSON.stringify(status)); } }),
  });

  function notice(text) {
    status.message = text;
    $('notice').textContent = text;
    $('notice').hidden = !text;
  }

  // Browsers load no WebAssembly into a page opened from a file.
  if (location.protocol === 'file:') {
    status.state = 'failed';
    notice('This page was opened from a file, and browsers run no WebAssembly from file:// ' +
           'addresses. Serve its folder (the player page\'s folder, with maker/ in it) with any ' +
           'static web server, for example scripts/run-intro.sh --web, and open it from there: ' +
           'http://127.0.0.1:8000/maker/. Nothing is sent anywhere either way.');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof createMakerModule !== 'function') {
    status.state = 'failed';
    notice('This browser cannot run WebAssembly, which the maker needs.');
    return;
  }

  let lines = null;       // the form's lines (form.js)
  let group = null;       // the name, tagline, scheme and pictures (group.js)
  let song = null;        // the song in use: { kind, name, bytes, module }
  let good = null;        // the last sources that kept every rule

  makerRules.load().then(start, (e) => {
    status.state = 'failed';
    notice(`The maker could not be loaded (${e}).`);
  });

  function start() {
    song = { kind: 'ours', name: 'ours', bytes: null, module: null };
    lines = makerLines.build({
      messages: makerRules.shipped('messages'), credits: makerRules.shipped('credits'),
    }, makerRules, changed);
    makerGroup.build(makerRules, { name: 'BROVEN', tagline: 'CRACKTRO' }, (g) => {
      group = g;
      changed();
    });
    $('song-file').addEventListener('change', (e) => loadSong(e.target.files[0]));
    $('song-ours').addEventListener('change', () => useSong({ kind: 'ours', name: 'ours' }));
    $('make-link').addEventListener('click', makeLink);
    $('get-sources').addEventListener('click', () => download(`${folderName()}.zip`,
      zipFiles.make(sourceFiles().map((f) => ({ ...f, name: `${folderName()}/${f.name}` })))));
    $('form').hidden = false;
    status.state = 'ready';
    changed();
    showSong();
  }

  // ---- the sources ----------------------------------------------------------
  function faultsNow() {
    const f = { group: group.fault, ...lines.faults() };
    // A line's own fault is shown beside it; the file's only when it is the
    // file's own (how many lines), not a line's again.
    f.file = f.messages.some(Boolean) ? '' : makerRules.messagesFault(makerLines.source(lines.messages()));
    return f;
  }

  function changed() {
    if (!lines || !group) return;
    status.faults = faultsNow();
    $('messages-fault').textContent = status.faults.file;
    const broken = status.faults.group || status.faults.file || status.faults.messages.some(Boolean) ||
      status.faults.credits.some(Boolean);
    if (broken) return;
    good = { group, messages: lines.messages(), credits: lines.credits(), song };
    status.goodChanges += 1;
  }

  function songFile() {
    const ours = () => encoder.encode(makerRules.shipped('song'));
    return { name: 'song.txt', bytes: good.song.kind === 'ours' ? ours() : good.song.bytes };
  }

  // The folder of the last good sources; without the pictures, which the
  // name and the scheme give again, for the link.
  function sourceFiles({ pictures = true } = {}) {
    const drawn = pictures ? [{ name: 'logo.png', bytes: good.group.pictures.logoPng },
                              { name: 'font.png', bytes: good.group.pictures.fontPng }] : [];
    return [
      ...drawn,
      { name: 'messages.txt', bytes: encoder.encode(makerLines.source(good.messages)) },
      { name: 'credits.txt', bytes: encoder.encode(makerLines.source(good.credits)) },
      songFile(),
    ];
  }

  function folderName() {
    return ($('name').value.trim() || 'intro').replace(/[^A-Za-z0-9-]+/g, '-');
  }

  // ---- the song ---------------------------------------------------------------
  async function loadSong(file) {
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    status.songLoads += 1;
    const isSource = /\.txt$/i.test(file.name);
    const result = isSource ? makerRules.packSong(bytes) : makerRules.checkModule(bytes);
    if (result.module) {
      // The folder holds a song source: a module's is written from it.
      const source = isSource ? bytes : encoder.encode(result.source);
      useSong({ kind: isSource ? 'source' : 'module', name: file.name, bytes: source,
                module: result.module });
      return;
    }
    const why = isSource ?
      result.errors.map((e) => (e.line ? `${file.name}:${e.line}: ${e.rule}` : `${file.name}: ${e.rule}`)) :
      [`${file.name}: ${result.error}`];
    status.song.error = why.join('\n');
    showSong();
  }

  function useSong(next) {
    song = next;
    status.song = { name: next.name, kind: next.kind, error: '' };
    changed();
    showSong();
  }

  function showSong() {
    const playing = good ? good.song.name : song.name;
    $('song-state').textContent = playing === 'ours' ? 'The song: ours.' : `The song: ${playing}.`;
    $('song-fault').textContent = status.song.error ?
      `${status.song.error}\nThe preview keeps the last good song (${playing}).` : '';
    $('song-ours').checked = song.kind === 'ours';
  }

  // ---- the link and the downloads -------------------------------------------
  async function makeLink() {
    status.link = '';
    status.linkError = '';
    $('link').value = '';
    try {
      const fragment = await introLink.pack(sourceFiles({ pictures: false }));
      status.link = new URL(`../index.html#${fragment}`, location.href).href;
      $('link').value = status.link;
      say('The link holds the whole intro; it opens the player page.');
    } catch (e) {
      status.linkError = `No link: ${e.message}.`;
      say(status.linkError);
    }
  }

  function say(text) {
    $('downloads-state').textContent = text;
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    Object.assign(a, { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
})();
