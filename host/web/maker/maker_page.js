// The maker page: the form, the song, the last good sources (built by the
// kit into a data area the preview runs), the link and the downloads.
// window.maker.status is what tests read.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  const status = {
    state: 'loading',  // loading, ready, failed
    message: '',
    faults: { group: '', messages: [], credits: [], file: '' },
    refusals: [],      // the kit's, for sources whose every line is good
    song: { name: 'ours', kind: 'ours', error: '' },
    songLoads: 0,      // song files read, good or refused
    goodChanges: 0,    // times the sources changed and the kit built them
    buildMs: null,     // the last INTRO.EXE's build in the page
    exeBuilds: 0,
    link: '',
    linkError: '',
    preview: null,
    pictures: null,
  };
  let preview = null;
  let pictures = null;    // the pictures drawn by hand (pictures.js)
  Object.defineProperty(window, 'maker', {
    value: Object.freeze({
      get status() {
        status.preview = preview ? preview.status() : null;
        status.pictures = pictures ? pictures.status() : null;
        return JSON.parse(JSON.stringify(status));
      },
    }),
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
  let group = null;       // the name, tagline, scheme, centring and pictures (group.js)
  let song = null;        // the song in use: { kind, name, bytes (its source) }
  let good = null;        // the last sources the kit built: { ..., area }

  makerRules.load().then(start, (e) => {
    status.state = 'failed';
    notice(`The maker could not be loaded (${e.message || e}).`);
  });

  function start() {
    song = { kind: 'ours', name: 'ours', bytes: makerRules.shipped('song.txt') };
    const saveExe = () => withBuild((b) => makerDownloads.save('INTRO.EXE', b.exe));
    preview = makerPreview.build($('preview-box'), () => good && good.area, saveExe);
    lines = makerLines.build({
      messages: decoder.decode(makerRules.shipped('messages.txt')),
      credits: decoder.decode(makerRules.shipped('credits.txt')),
    }, makerRules, (what, line) => changed(what === 'credit' ? 'exit' : line - ((line + 1) % 2)));
    const groupForm = makerGroup.build(makerRules, makerRules.settings(makerRules.shipped('settings.txt')), (g) => {
      group = g;
      changed('start');
    });
    pictures = makerPictures.build(makerRules, () => group.scheme, () => groupForm.refresh());
    $('song-file').addEventListener('change', (e) => loadSong(e.target.files[0]));
    $('song-ours').addEventListener('change', () => useSong({
      kind: 'ours', name: 'ours', bytes: makerRules.shipped('song.txt') }));
    $('jump-start').addEventListener('click', () => preview.jumpTo('start'));
    $('jump-pair').addEventListener('click', () => preview.jumpTo('pair'));
    $('jump-exit').addEventListener('click', () => preview.jumpTo('exit'));
    $('make-link').addEventListener('click', makeLink);
    $('get-sources').addEventListener('click', async () => {
      const files = await sourceFiles(good);
      makerDownloads.save(`${folderName()}.zip`,
                          zipFiles.make(files.map((f) => ({ ...f, name: `${folderName()}/${f.name}` }))));
    });
    $('get-exe').addEventListener('click', saveExe);
    $('get-release').addEventListener('click', () => withBuild(async (b) =>
      makerDownloads.save(`${folderName()}.zip`, await makerDownloads.release(b))));
    $('form').hidden = false;
    status.state = 'ready';
    changed('start');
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

  // After any edit: the sources, if every line keeps its rules and the kit
  // builds them, become the good ones, and the preview shows them at `jump`.
  function changed(jump) {
    if (!lines || !group) return;
    status.faults = faultsNow();
    $('messages-fault').textContent = status.faults.file;
    const f = status.faults;
    if (f.group || f.file || f.messages.some(Boolean) || f.credits.some(Boolean)) return;
    const candidate = { group, messages: lines.messages(), credits: lines.credits(), song };
    const built = makerRules.build(filesOf(candidate), false);
    status.refusals = built.refusals;
    $('build-fault').textContent = built.refusals.join('\n');
    if (built.refusals.length) return;
    good = { ...candidate, area: built.area, name: built.name };
    status.goodChanges += 1;
    preview.changed(jump);
  }

  // The folder's text files as { name: bytes }: the module holds the
  // pictures (drawn from the settings, or the group's own).
  function filesOf(sources) {
    return Object.fromEntries(textFiles(sources).map((f) => [f.name, f.bytes]));
  }

  // The folder's files but the pictures; a link holds these alone, as the
  // name and the scheme give the pictures again.
  function textFiles(sources) {
    const g = sources.group;
    return [
      { name: 'settings.txt', bytes: encoder.encode(makerRules.settingsText(g.name, g.tagline, g.scheme, g.centre)) },
      { name: 'messages.txt', bytes: encoder.encode(makerLines.source(sources.messages)) },
      { name: 'credits.txt', bytes: encoder.encode(makerLines.source(sources.credits)) },
      { name: 'song.txt', bytes: sources.song.bytes },
    ];
  }

  // The folder of sources, as introkit reads it: the group's own pictures as
  // they gave them, the drawn ones compressed.
  async function sourceFiles(sources) {
    const own = pictures.edited();
    const picture = async (key, drawn) => ({ name: `${key}.png`,
      bytes: own[key] ? own[key].bytes : await makerPictures.compressedPng(drawn) });
    const [settings, ...texts] = textFiles(sources);
    return [settings, await picture('logo', sources.group.pictures.logoPng),
            await picture('font', sources.group.pictures.fontPng), ...texts];
  }

  function folderName() {
    return (good.group.name.trim() || 'intro').replace(/[^A-Za-z0-9-]+/g, '-');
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
      useSong({ kind: isSource ? 'source' : 'module', name: file.name,
                bytes: isSource ? bytes : encoder.encode(result.source) });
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
    changed('start');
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
    // Pictures drawn by hand go in too (as they were given, packed already);
    // the drawn ones are drawn again from the name.
    const own = Object.entries(pictures.edited()).filter(([, f]) => f);
    const drawnByHand = own.map(([key, f]) => ({ name: `${key}.png`, bytes: f.bytes }));
    try {
      const fragment = await introLink.pack([...textFiles(good), ...drawnByHand]);
      status.link = new URL(`../index.html#${fragment}`, location.href).href;
      $('link').value = status.link;
      say('The link holds the whole intro; it opens the player page.');
    } catch (e) {
      const why = own.length ? `; the pictures drawn by hand (${own.map(([, f]) => f.name).join(', ')}) ` +
        'take much of it: the release ZIP and the folder of sources hold them' : '';
      status.linkError = `No link: ${e.message}${why}.`;
      say(status.linkError);
    }
  }

  // INTRO.EXE of the good sources, built now, handed to `use`.
  async function withBuild(use) {
    const built = makerRules.build(filesOf(good), true);
    if (built.refusals.length) {
      say(`No INTRO.EXE: ${built.refusals.join('; ')}`);
      return;
    }
    status.buildMs = built.ms;
    status.exeBuilds += 1;
    say(`INTRO.EXE: ${built.exe.length} bytes, built in ${built.ms.toFixed(0)} ms.`);
    await use({ ...built, tagline: good.group.tagline, credits: good.credits });
  }

  function say(text) {
    $('downloads-state').textContent = text;
  }
})();
