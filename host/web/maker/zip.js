// ZIP archives for the downloads, written in the page. The files are stored
// as they are: the intro's own data is packed already, the texts are small,
// and every unzip since PKZIP 1.0 on DOS reads a stored file.
'use strict';
const zipFiles = (() => {
  const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; ++i) c = CRC_TABLE[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  // The MS-DOS date and time words of a Date (local time, 2-second steps).
  function dosTime(date) {
    const year = Math.min(Math.max(date.getFullYear(), 1980), 2107);
    return {
      time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
      date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
    };
  }

  const LOCAL_HEADER = 30, CENTRAL_HEADER = 46, END_RECORD = 22;

  function header(size, signature, fields) {
    const bytes = new Uint8Array(size);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, signature, true);
    for (const [at, width, value] of fields) {
      if (width === 2) view.setUint16(at, value, true); else view.setUint32(at, value, true);
    }
    return bytes;
  }

  // files: [{ name, bytes: Uint8Array }], names with '/' for folders. Returns
  // the archive's bytes.
  function make(files, when = new Date()) {
    const { time, date } = dosTime(when);
    const encoder = new TextEncoder();
    const parts = [], central = [];
    let offset = 0;
    for (const f of files) {
      const name = encoder.encode(f.name);
      const crc = crc32(f.bytes);
      // version 1.0, no flags, stored
      const common = [[4, 2, 10], [6, 2, 0], [8, 2, 0], [10, 2, time], [12, 2, date],
                      [14, 4, crc], [18, 4, f.bytes.length], [22, 4, f.bytes.length],
                      [26, 2, name.length]];
      parts.push(header(LOCAL_HEADER, 0x04034B50, common), name, f.bytes);
      const shifted = common.map(([at, width, value]) => [at + 2, width, value]);
      central.push(header(CENTRAL_HEADER, 0x02014B50, [[4, 2, 10], ...shifted, [42, 4, offset]]),
                   name);
      offset += LOCAL_HEADER + name.length + f.bytes.length;
    }
    const centralSize = central.reduce((n, p) => n + p.length, 0);
    const end = header(END_RECORD, 0x06054B50, [[8, 2, files.length], [10, 2, files.length],
                                                [12, 4, centralSize], [16, 4, offset]]);
    const all = [...parts, ...central, end];
    const out = new Uint8Array(all.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of all) { out.set(p, at); at += p.length; }
    return out;
  }

  return Object.freeze({ make, crc32 });
})();
