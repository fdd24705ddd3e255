// Pictures the group drew themselves: a logo and a font sheet loaded from PNG
// files, checked by the kit's rules (rules.js) and then used in the place of
// the drawn ones everywhere (preview, INTRO.EXE, release, folder of sources)
// until "draw them again" goes back to the name. The drawn pictures' PNGs
// come from the WebAssembly with stored image data (no zlib there):
// compressedPng packs them with the browser's own deflate.
'use strict';
const makerPictures = (() => {
  const $ = (id) => document.getElementById(id);
  const WHICH = { logo: 0, font: 1 };

  // onChange() runs after a picture is taken or the drawn ones are back;
  // scheme() is the colour scheme the logo's palette is checked against.
  function build(rules, scheme, onChange) {
    const edited = { logo: null, font: null };  // { name, bytes } of the file taken
    const status = { fault: '', loads: 0 };
    let queue = Promise.resolve();  // one file at a time: the module reads it in two steps

    const show = () => {
      const names = Object.entries(edited).filter(([, f]) => f)
        .map(([key, f]) => `${key === 'logo' ? 'the logo' : 'the font sheet'} from ${f.name}`);
      $('pictures-state').textContent = names.length ? `Drawn by hand: ${names.join(', ')}.` : '';
      $('pictures-fault').textContent = status.fault;
      $('draw-again').disabled = !names.length;
    };
    const load = (key, input) => {
      const file = input.files[0];
      input.value = '';  // the same file again, mended, is a change too
      if (!file) return;
      queue = queue.then(async () => {
        const bytes = new Uint8Array(await file.arrayBuffer());
        status.fault = await rules.takePicture(WHICH[key], file.name, bytes, scheme());
        status.fault += status.fault ? '\nThe preview keeps the pictures it had.' : '';
        status.loads += 1;
        if (!status.fault) edited[key] = { name: file.name, bytes };
        show();
        if (!status.fault) onChange();
      });
    };
    for (const key of Object.keys(WHICH)) {
      $(`${key}-file`).addEventListener('change', (e) => load(key, e.target));
    }
    $('draw-again').addEventListener('click', () => {
      rules.forgetPictures();
      edited.logo = edited.font = null;
      status.fault = '';
      show();
      onChange();
    });
    show();
    return {
      edited: () => ({ ...edited }),
      status: () => ({ ...status, logo: edited.logo && edited.logo.name,
                       font: edited.font && edited.font.name }),
    };
  }

  function chunk(type, data) {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    out.set(new TextEncoder().encode(type), 4);
    out.set(data, 8);
    view.setUint32(8 + data.length, zipFiles.crc32(out.subarray(4, 8 + data.length)));
    return out;
  }

  // A PNG of the page's own with its image data deflated again: the same
  // chunks, pixels and palette, in fewer bytes.
  async function compressedPng(png) {
    const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
    const parts = [png.subarray(0, 8)];
    const data = [];
    let idatAt = -1;
    for (let at = 8; at < png.length;) {
      const length = view.getUint32(at);
      const type = new TextDecoder().decode(png.subarray(at + 4, at + 8));
      if (type !== 'IDAT') parts.push(png.subarray(at, at + 12 + length));
      else if (idatAt < 0) idatAt = parts.push(null) - 1;
      if (type === 'IDAT') data.push(png.subarray(at + 8, at + 8 + length));
      at += 12 + length;
    }
    const rows = await introLink.throughStream(introLink.concat(data), new DecompressionStream('deflate'));
    parts[idatAt] = chunk('IDAT', await introLink.throughStream(rows, new CompressionStream('deflate')));
    return introLink.concat(parts);
  }

  return Object.freeze({ build, compressedPng });
})();
