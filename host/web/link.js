// A group's intro in an address: the text of its sources and the pictures
// drawn by hand (those drawn from the name and the colour scheme are drawn
// again), packed into the fragment, which no browser sends to the server.
// The maker page writes it, the player page reads it; one definition of the
// format:
//
//   #intro=1.<base64url of the raw-deflated archive>
//   archive: per file, its name in UTF-8, a zero byte, its length as a
//            32-bit little-endian word, then its bytes
'use strict';
const introLink = (() => {
  const KEY = 'intro=';
  const VERSION = '1.';
  // Far below what browsers hold (Chromium two million characters), and what
  // mail and chat programs still pass on whole.
  const MOST_CHARACTERS = 32000;
  // The most a link unpacks to: more than any set of sources holds.
  const MOST_ARCHIVE_BYTES = 1 << 20;

  // `bytes` through a (de)compression stream; throws once the result passes
  // `most` bytes, without holding more.
  async function throughStream(bytes, stream, most = Infinity) {
    const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return concat(parts);
      total += value.length;
      if (total > most) {
        reader.cancel();
        throw new RangeError('too large');
      }
      parts.push(value);
    }
  }

  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  // files: [{ name, bytes: Uint8Array }]
  function archive(files) {
    const encoder = new TextEncoder();
    const parts = [];
    for (const f of files) {
      const name = encoder.encode(f.name);
      const head = new Uint8Array(name.length + 5);
      head.set(name);
      new DataView(head.buffer).setUint32(name.length + 1, f.bytes.length, true);
      parts.push(head, f.bytes);
    }
    return concat(parts);
  }

  function concat(parts) {
    const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out;
  }

  function unarchive(bytes) {
    const files = [];
    const decoder = new TextDecoder('utf-8', { fatal: true });
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    for (let at = 0; at < bytes.length;) {
      const zero = bytes.indexOf(0, at);
      if (zero < 0 || zero + 5 > bytes.length) throw new Error('the list of files is cut short');
      const length = view.getUint32(zero + 1, true);
      const from = zero + 5;
      if (length > bytes.length - from) throw new Error('a file is cut short');
      files.push({ name: decoder.decode(bytes.subarray(at, zero)),
                   bytes: bytes.slice(from, from + length) });
      at = from + length;
    }
    return files;
  }

  // The fragment for `files`, without its '#'. Throws an Error that says by
  // how much the link is too long.
  async function pack(files) {
    const packed = await throughStream(archive(files), new CompressionStream('deflate-raw'));
    const fragment = KEY + VERSION + toBase64Url(packed);
    if (fragment.length > MOST_CHARACTERS) {
      throw new Error(`the link would be ${fragment.length} characters, ` +
                      `${fragment.length - MOST_CHARACTERS} more than the ${MOST_CHARACTERS} ` +
                      'a link can safely hold');
    }
    return fragment;
  }

  // The files of a fragment (with or without its '#'); null when it holds no
  // intro. Throws an Error saying what is wrong with a damaged one.
  async function unpack(fragment) {
    const text = fragment.replace(/^#/, '');
    if (!text.startsWith(KEY)) return null;
    const body = text.slice(KEY.length);
    if (!body.startsWith(VERSION)) throw new Error('the link was made by a newer maker');
    let packed;
    try {
      packed = fromBase64Url(body.slice(VERSION.length));
    } catch (e) {
      throw new Error('the link is damaged (it is not base64url)');
    }
    let bytes;
    try {
      bytes = await throughStream(packed, new DecompressionStream('deflate-raw'), MOST_ARCHIVE_BYTES);
    } catch (e) {
      throw new Error(e instanceof RangeError ? 'the link unpacks to far more than any intro holds'
                                              : 'the link is damaged (its data does not unpack)');
    }
    return unarchive(bytes);
  }

  return Object.freeze({ pack, unpack, throughStream, concat, MOST_CHARACTERS });
})();
