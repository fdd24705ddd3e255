// The texts of a release, as groups shipped them on bulletin boards: a
// FILE_ID.DIZ (at most 10 lines of 45 characters, which BBS software shows
// in its file lists) and a README.TXT, both plain ASCII with CR LF line ends.
'use strict';
const makerRelease = (() => {
  const DIZ_WIDTH = 45, DIZ_LINES = 10;

  // Words into lines of at most `width` characters (a longer word is cut).
  function wrap(text, width) {
    const lines = [];
    let line = '';
    for (let word of text.split(/\s+/).filter(Boolean)) {
      while (word.length > width) {
        if (line) { lines.push(line); line = ''; }
        lines.push(word.slice(0, width));
        word = word.slice(width);
      }
      if (!line) line = word;
      else if (line.length + 1 + word.length <= width) line += ` ${word}`;
      else { lines.push(line); line = word; }
    }
    if (line) lines.push(line);
    return lines;
  }

  function centre(text, width) {
    return ' '.repeat(Math.max(0, Math.floor((width - text.length) / 2))) + text;
  }

  // Only what every DOS code page shows the same.
  const ascii = (text) => text.replace(/[^\x20-\x7E]/g, '?');
  const crlf = (lines) => new TextEncoder().encode(lines.map((l) => `${ascii(l)}\r\n`).join(''));

  function title({ name, tagline }) {
    return tagline ? `${name} - ${tagline}` : name;
  }

  function fileIdDiz(group, credits) {
    const lines = [
      ...wrap(title(group), DIZ_WIDTH).map((l) => centre(l, DIZ_WIDTH)),
      centre('a DOS intro', DIZ_WIDTH),
      '',
      ...credits.flatMap((c) => wrap(c, DIZ_WIDTH)),
      '',
      'Needs a 386, VGA and an AdLib (or DOSBox).',
    ];
    // Past ten lines, the credits give way first; the requirements stay.
    if (lines.length > DIZ_LINES) lines.splice(DIZ_LINES - 2, lines.length - DIZ_LINES);
    return crlf(lines);
  }

  function readme(group, credits) {
    const heading = title(group);
    return crlf([
      heading,
      '='.repeat(Math.min(heading.length, 78)),
      '',
      `${group.name}'s intro for MS-DOS, with its music on the AdLib's FM chip.`,
      '',
      'Running it',
      '  In DOS: type INTRO and press Enter. It needs a 386 or later, a VGA card',
      '  and an AdLib or a compatible sound card at port 388h.',
      '  In DOSBox: dosbox INTRO.EXE',
      '  In a browser: the folder WEB holds the same intro as a web page; put it',
      '  on any web server and open its index.html (browsers do not run it from',
      '  a file opened on the disk).',
      '',
      'Hold Escape to end it: the intro takes itself apart and prints',
      ...credits.map((c) => `  ${c}`),
      '',
      'FILE_ID.DIZ is the description for file lists.',
    ]);
  }

  return Object.freeze({ fileIdDiz, readme, wrap });
})();
