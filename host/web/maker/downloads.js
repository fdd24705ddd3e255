// What the page hands over: INTRO.EXE, a release ZIP (INTRO.EXE, FILE_ID.DIZ,
// README.TXT and the group's own player page) and the folder of sources.
'use strict';
const makerDownloads = (() => {
  // The group's player page: the player page's files as this site serves
  // them (player_files.txt, written by the build), with its data area beside
  // them and named by its index.html.
  const AREA_FILE = 'INTRO.DAT';

  async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  // index.html of the group's page: its title, and the data area it runs
  // (the kit's own definition, which introkit build --web uses too).
  function groupIndex(bytes, name) {
    const html = makerRules.groupIndex(new TextDecoder().decode(bytes), name);
    if (!html) throw new Error('index.html is not the player page\'s');
    return new TextEncoder().encode(html);
  }

  async function webPage(built) {
    const list = new TextDecoder().decode(await fetchBytes('player_files.txt'));
    const names = list.split('\n').map((l) => l.trim()).filter(Boolean);
    const files = await Promise.all(names.map(async (name) => {
      const bytes = await fetchBytes(`../${name}`);
      return { name, bytes: name === 'index.html' ? groupIndex(bytes, built.name) : bytes };
    }));
    // The page's own download is the group's INTRO.EXE.
    return [...files.filter((f) => f.name !== 'INTRO.EXE'),
            { name: 'INTRO.EXE', bytes: built.exe }, { name: AREA_FILE, bytes: built.area }];
  }

  // built: { name, tagline, credits, exe, area }.
  async function release(built) {
    const group = { name: built.name, tagline: built.tagline };
    const web = await webPage(built);
    return zipFiles.make([
      { name: 'INTRO.EXE', bytes: built.exe },
      { name: 'FILE_ID.DIZ', bytes: makerRelease.fileIdDiz(group, built.credits) },
      { name: 'README.TXT', bytes: makerRelease.readme(group, built.credits) },
      ...web.map((f) => ({ ...f, name: `WEB/${f.name}` })),
    ]);
  }

  function save(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    Object.assign(a, { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  return Object.freeze({ release, save, AREA_FILE });
})();
