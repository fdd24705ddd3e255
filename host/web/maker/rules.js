// The sources' rules as the build checks them, from the maker's WebAssembly
// (maker_module.cpp): each answer is what the page shows beside the field.
'use strict';
const makerRules = (() => {
  let module = null;

  let shippedSources = null;

  // `base`: where maker.wasm and shipped/ are, from the page's folder.
  async function load(base = '') {
    const fetchText = async (name) => {
      const response = await fetch(`${base}shipped/${name}`);
      if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
      return new Uint8Array(await response.arrayBuffer());
    };
    const names = ['settings.txt', 'messages.txt', 'credits.txt', 'song.txt'];
    const [m, texts] = await Promise.all([
      createMakerModule({ locateFile: (path) => base + path }),
      Promise.all(names.map(fetchText)),
    ]);
    module = m;
    shippedSources = Object.fromEntries(names.map((n, i) => [n, texts[i]]));
  }

  // { column, rule } (column 0: the whole line) or null for a good line.
  function fault(fn, text) {
    const answer = module.ccall(fn, 'string', ['string'], [text]);
    if (!answer) return null;
    const tab = answer.indexOf('\t');
    return { column: Number(answer.slice(0, tab)), rule: answer.slice(tab + 1) };
  }

  // Calls fn(pointer, size) on a copy of `bytes` in the module's memory.
  function withBytes(bytes, fn) {
    const at = module._malloc(Math.max(bytes.length, 1));
    try {
      module.HEAPU8.set(bytes, at);
      return fn(at, bytes.length);
    } finally {
      module._free(at);
    }
  }

  function packedModule() {
    const at = module._makerModule();
    return module.HEAPU8.slice(at, at + module._makerModuleBytes());
  }

  // A song source's bytes: { module } or { errors: [{ line, rule }] }.
  function packSong(source) {
    const answer = withBytes(source, (at, size) =>
      module.UTF8ToString(module._makerPackSong(at, size)));
    if (!answer) return { module: packedModule() };
    const errors = answer.replace(/\n$/, '').split('\n').map((l) => {
      const tab = l.indexOf('\t');
      return { line: Number(l.slice(0, tab)), rule: l.slice(tab + 1) };
    });
    return { errors };
  }

  // A packed module's bytes: { module, source } (the source in the song
  // notation) or { error }.
  function checkModule(bytes) {
    const error = withBytes(bytes, (at, size) =>
      module.UTF8ToString(module._makerCheckModule(at, size)));
    if (error) return { error };
    return { module: packedModule(), source: module.UTF8ToString(module._makerModuleSource()) };
  }

  function picturePart(part) {
    const at = module._makerPicture(part);
    return module.HEAPU8.slice(at, at + module._makerPictureBytes(part));
  }

  // The logo and the font sheet for the group: { fault } (the name or the
  // tagline refused) or { pixels, palette, logoPng, fontPng }.
  function drawPictures(name, tagline, scheme) {
    const fault = module.ccall('makerDrawPictures', 'string', ['string', 'string', 'string'],
                               [name, tagline, scheme]);
    if (fault) return { fault };
    return { pixels: picturePart(0), palette: picturePart(1), logoPng: picturePart(2),
             fontPng: picturePart(3) };
  }

  // [{ name, description }], the default first.
  function schemes() {
    return module.ccall('makerSchemes', 'string', [], []).replace(/\n$/, '').split('\n')
      .map((l) => { const [name, description] = l.split('\t'); return { name, description }; });
  }

  // A picture file the group drew, the logo (`which` 0) or the font sheet
  // (1): its chunks read here, its image data inflated by the browser (no
  // zlib in the module), its rows and rules checked here again. Resolves to
  // "" when it is taken (the builds use it from then on) or the refusal.
  async function takePicture(which, name, bytes, scheme) {
    const read = withBytes(bytes, (at, size) => module.ccall(
      'makerReadPng', 'string', ['number', 'string', 'number', 'number'], [which, name, at, size]));
    if (read) return read;
    const at = module._makerPngData();
    const data = module.HEAPU8.slice(at, at + module._makerPngDataBytes());
    let rows;
    try {
      rows = await introLink.throughStream(data, new DecompressionStream('deflate'),
                                           module._makerPngInflatedBytes());
    } catch (e) {
      return `${name}: damaged PNG: ` + (e instanceof RangeError ?
        'its image data inflates to more than the picture holds' : 'its image data does not inflate');
    }
    return withBytes(rows, (at, size) => module.ccall(
      'makerTakePng', 'string', ['number', 'number', 'number', 'string'], [which, at, size, scheme]));
  }

  // The logo the group gave ({ pixels, palette }), or null.
  function editedLogo() {
    const part = (n) => {
      const at = module._makerEditedLogo(n);
      return module.HEAPU8.slice(at, at + module._makerEditedLogoBytes(n));
    };
    return module._makerEditedLogoBytes(0) ? { pixels: part(0), palette: part(1) } : null;
  }

  function builtPart(part) {
    const at = module._makerBuilt(part);
    return module.HEAPU8.slice(at, at + module._makerBuiltBytes(part));
  }

  // A folder's sources ({ 'settings.txt': bytes, ... }) built by the kit:
  // { area, exe (when asked), name, refusals: [] } or { refusals: [...] }.
  function build(files, withExe) {
    const text = (name) => new TextDecoder().decode(files[name] || new Uint8Array());
    const song = files['song.txt'] || new Uint8Array();
    const started = performance.now();
    const refusals = withBytes(song, (at, size) => module.UTF8ToString(module.ccall(
      'makerBuild', 'number', ['string', 'string', 'string', 'number', 'number', 'number'],
      [text('settings.txt'), text('messages.txt'), text('credits.txt'), at, size, withExe ? 1 : 0])));
    const ms = performance.now() - started;
    if (refusals) return { refusals: refusals.replace(/\n$/, '').split('\n'), ms };
    return { area: builtPart(0), exe: withExe ? builtPart(1) : null,
             name: new TextDecoder().decode(builtPart(2)), refusals: [], ms };
  }

  // The files of a link ([{ name, bytes }]) built into a data area (and
  // INTRO.EXE when asked).
  function buildFromFiles(list, withExe = false) {
    return build(Object.fromEntries(list.map((f) => [f.name, f.bytes])), withExe);
  }

  return Object.freeze({
    load,
    build,
    // A settings file's { name, tagline, colours, centre }, as the kit reads it.
    settings: (bytes) => {
      const [name, tagline, colours, centre] = module.ccall(
        'makerSettings', 'string', ['string'], [new TextDecoder().decode(bytes)]).split('\n');
      return { name, tagline, colours, centre: centre === 'yes' };
    },
    settingsText: (name, tagline, colours, centre) => module.ccall('makerSettingsText', 'string',
      ['string', 'string', 'string', 'number'], [name, tagline, colours, centre ? 1 : 0]),
    buildFromFiles,
    drawPictures,
    takePicture,
    editedLogo,
    forgetPictures: () => module._makerForgetPictures(),
    schemes,
    messageFault: (text) => fault('makerMessageFault', text),
    creditFault: (text) => fault('makerCreditFault', text),
    // The file's own rules (how many lines): "" or the fault.
    messagesFault: (source) => module.ccall('makerMessagesFault', 'string', ['string'], [source]),
    // The lines between the quotes of a text source, as the rules read them.
    quotedLines: (source) => module.ccall('makerQuotedLines', 'string', ['string'], [source])
      .split('\n').slice(0, -1),
    packSong,
    checkModule,
    // The player page's index.html (text) made the group's page's, as introkit makes it:
    // '' when it is not the player page's.
    groupIndex: (html, name) => module.ccall('makerGroupIndex', 'string', ['string', 'string'],
                                             [html, name]),
    // The shipped source file's bytes: 'messages.txt', 'credits.txt', 'song.txt'.
    shipped: (name) => shippedSources[name],
  });
})();
