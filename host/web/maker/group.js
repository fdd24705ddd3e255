// The group's name, tagline and colour scheme, with the logo drawn for them
// as they are typed (tools/artwork, in the maker's WebAssembly).
'use strict';
const makerGroup = (() => {
  const $ = (id) => document.getElementById(id);

  function showLogo(drawn) {
    const canvas = $('logo');
    const context = canvas.getContext('2d');
    const image = context.createImageData(canvas.width, canvas.height);
    const { pixels, palette } = drawn;
    for (let i = 0; i < pixels.length; ++i) {
      const c = pixels[i] * 3;
      image.data.set([palette[c], palette[c + 1], palette[c + 2], 255], i * 4);
    }
    context.putImageData(image, 0, 0);
  }

  // onChange(group) runs after every edit; group is { name, tagline, scheme,
  // fault, pictures } with pictures those of the last name that could be
  // drawn (the logo shown is the group's own, when they gave one).
  function build(rules, initial, onChange) {
    const select = $('scheme');
    for (const s of rules.schemes()) {
      select.append(new Option(`${s.name}: ${s.description}`, s.name));
    }
    $('name').value = initial.name;
    $('tagline').value = initial.tagline;
    select.value = initial.colours;
    $('centre').checked = initial.centre;
    let pictures = null;
    const group = () => ({ name: $('name').value, tagline: $('tagline').value,
                           scheme: select.value, centre: $('centre').checked });
    const update = () => {
      const g = group();
      const drawn = rules.drawPictures(g.name, g.tagline, g.scheme);
      $('group-fault').textContent = drawn.fault || '';
      if (!drawn.fault) pictures = drawn;
      // The group's own logo, when they gave one, stands in for the drawn one.
      const shown = rules.editedLogo() || pictures;
      if (shown) showLogo(shown);
      onChange({ ...g, fault: drawn.fault || '', pictures });
    };
    for (const id of ['name', 'tagline']) {
      $(id).addEventListener('input', () => {
        const input = $(id);
        const [from, to] = [input.selectionStart, input.selectionEnd];
        if (input.value !== input.value.toUpperCase()) {
          input.value = input.value.toUpperCase();
          input.setSelectionRange(from, to);
        }
        update();
      });
    }
    select.addEventListener('change', update);
    $('centre').addEventListener('change', update);
    update();
    // After the pictures drawn by hand change.
    return { refresh: update };
  }

  return Object.freeze({ build });
})();
