// The player page opened with a group's intro in its address (link.js): the
// sources are unpacked, checked and packed into a data area by the maker's
// WebAssembly (the kit's own code, as introkit runs it), and the player runs
// that area instead of ours. Loaded by page.js only for such an address, so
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

  async function open() {
    await loadScript('link.js');
    const files = await introLink.unpack(location.hash);
    await Promise.all([loadScript('maker/maker.js'), loadScript('maker/rules.js')]);
    await makerRules.load('maker/');
    const built = makerRules.buildFromFiles(files);
    if (built.refusals.length) throw new Error(built.refusals.join('; '));
    document.title = `${built.name} intro`;
    window.intro.restart({ area: built.area });
  }

  open().catch((e) => {
    say(`The intro in this link cannot be played: ${e.message}. The page plays ours instead.`);
    window.intro.restart({});
  });
})();
