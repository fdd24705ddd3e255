// The player page running a group's intro instead of ours: a group's own page
// names its data area (<html data-area="INTRO.DAT">, as the maker's release
// writes it); an address may hold the group's sources (link.js), which the
// maker's WebAssembly (the kit's own code, as introkit runs it) checks and
// packs into a data area here. Loaded by page.js only for such a page, so
// that the plain page carries none of it.
'use strict';
(() => {
  const say = (text) => { document.getElementById('message').textContent = text; };

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} could not be loaded`));
      document.head.append(script);
    });
  }

  async function fromFile(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    window.intro.restart({ area: new Uint8Array(await response.arrayBuffer()) });
  }

  async function fromLink() {
    await loadScript('link.js');
    const files = await introLink.unpack(location.hash);
    await Promise.all([loadScript('maker/maker.js'), loadScript('maker/rules.js')]);
    await makerRules.load('maker/');
    // Pictures drawn by hand, the logo first: the font sheet is checked
    // against the logo in use.
    const named = (name) => files.find((f) => f.name === name);
    const settings = named('settings.txt');
    const scheme = settings ? makerRules.settings(settings.bytes).colours : '';
    for (const [which, name] of [[0, 'logo.png'], [1, 'font.png']]) {
      const file = named(name);
      const refusal = file ? await makerRules.takePicture(which, name, file.bytes, scheme) : '';
      if (refusal) throw new Error(refusal);
    }
    const built = makerRules.buildFromFiles(files, true);
    if (built.refusals.length) throw new Error(built.refusals.join('; '));
    // The download is the group's INTRO.EXE, written here by the kit.
    document.getElementById('download').href =
      URL.createObjectURL(new Blob([built.exe], { type: 'application/octet-stream' }));
    window.intro.restart({ area: built.area });
  }

  const file = document.documentElement.dataset.area;
  (file ? fromFile(file) : fromLink()).catch((e) => {
    say(`The group's intro cannot be played: ${e.message}. The page plays ours instead.`);
    window.intro.restart({});
  });
})();
