// The form's lines: the message lines, two to a screen, and the two credit
// lines, each checked as it is typed, with the rule and the column it breaks
// shown beside it.
'use strict';
const makerLines = (() => {
  const MESSAGE_WIDTH = 17;  // the cells between the screen's edges
  const $ = (id) => document.getElementById(id);

  // The line's text between its quotes as the source file holds it.
  function unquote(line) {
    const open = line.indexOf('"'), close = line.lastIndexOf('"');
    return line.slice(open + 1, close);
  }

  function linesOf(source) {
    return source.split('\n').map((l) => l.trim())
      .filter((l) => l && !l.startsWith('#')).map(unquote);
  }

  function describe(fault) {
    if (!fault) return '';
    return fault.column ? `column ${fault.column}: ${fault.rule}` : fault.rule;
  }

  // A padded line standing in the middle of the 17 cells (an odd space to
  // the right), as the shipped lines stand.
  function centred(text) {
    const core = text.trim();
    if (core.length >= MESSAGE_WIDTH) return core;
    const left = Math.floor((MESSAGE_WIDTH - core.length) / 2);
    return ' '.repeat(left) + core + ' '.repeat(MESSAGE_WIDTH - core.length - left);
  }

  // One line of the form: its input, its fault beside it, and (messages) a
  // button that centres it. `check(text)` gives the fault or null.
  function row(list, { number, text, check, centre, onChange }) {
    const item = document.createElement('li');
    const label = document.createElement('span');
    label.className = 'number';
    label.textContent = String(number);
    const input = document.createElement('input');
    Object.assign(input, { value: text, spellcheck: false, autocomplete: 'off' });
    input.setAttribute('aria-label', `line ${number}`);
    const note = document.createElement('span');
    note.className = 'fault';
    item.append(label, input);
    const update = () => {
      const fault = check(input.value);
      note.textContent = describe(fault);
      item.classList.toggle('broken', Boolean(fault));
      onChange();
    };
    if (centre) {
      const button = document.createElement('button');
      Object.assign(button, { type: 'button', textContent: 'centre', title: 'centre the line' });
      button.addEventListener('click', () => { input.value = centred(input.value); update(); });
      item.append(button);
    }
    item.append(note);
    input.addEventListener('input', () => {
      if (centre) upperCase(input);
      update();
    });
    list.append(item);
    return { input, note, refresh: () => { note.textContent = describe(check(input.value)); } };
  }

  // The font has capitals only: typed letters become capitals where they are.
  function upperCase(input) {
    const upper = input.value.toUpperCase();
    if (upper === input.value) return;
    const [from, to] = [input.selectionStart, input.selectionEnd];
    input.value = upper;
    input.setSelectionRange(from, to);
  }

  // Builds the lists from the sources' texts; onChange runs after any edit.
  function build({ messages, credits }, rules, onChange) {
    const messageRows = [], creditRows = [];
    const addMessage = (text) => messageRows.push(row($('lines'), {
      number: messageRows.length + 1, text, check: rules.messageFault, centre: true, onChange,
    }));
    linesOf(messages).forEach(addMessage);
    linesOf(credits).forEach((text) => creditRows.push(row($('credit-lines'), {
      number: creditRows.length + 1, text, check: rules.creditFault, centre: false, onChange,
    })));
    messageRows.concat(creditRows).forEach((r) => r.refresh());
    $('add-pair').addEventListener('click', () => {
      addMessage(centred(''));
      addMessage(centred(''));
      onChange();
    });
    $('remove-pair').addEventListener('click', () => {
      for (const r of messageRows.splice(-2)) r.input.parentElement.remove();
      onChange();
    });
    const texts = (rows) => rows.map((r) => r.input.value);
    const faults = (rows) => rows.map((r) => r.note.textContent);
    return {
      messages: () => texts(messageRows),
      credits: () => texts(creditRows),
      faults: () => ({ messages: faults(messageRows), credits: faults(creditRows) }),
      messageInput: (n) => messageRows[n].input,
    };
  }

  // The source file's text of a list of lines.
  const source = (lines) => lines.map((l) => `"${l}"\n`).join('');

  return Object.freeze({ build, source, centred });
})();
