// The sources' rules as the build checks them, from the maker's WebAssembly
// (maker_module.cpp): each answer is what the page shows beside the field.
'use strict';
const makerRules = (() => {
  let module = null;

  async function load() {
    module = await createMakerModule();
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

  return Object.freeze({
    load,
    drawPictures,
    schemes,
    messageFault: (text) => fault('makerMessageFault', text),
    creditFault: (text) => fault('makerCreditFault', text),
    // The file's own rules (how many lines): "" or the fault.
    messagesFault: (source) => module.ccall('makerMessagesFault', 'string', ['string'], [source]),
    packSong,
    checkModule,
    shipped: (which) => module.ccall('makerShippedSource', 'string', ['string'], [which]),
  });
})();
