// The window's form on a page: OK, the report, the drawing, the messages, the way back from a
// probability and the copy commands. Every word, start value and rule of the form (which fields a
// selection enables, what the threshold's label does, which figures the way back offers), every
// figure, message and threshold comes from the core; the page only shows them.
//
// The form is built at once from the core's table, which the build took from this same core, so
// it takes input while the core is still compiling; what needs the core waits for it.
import { loadCore } from './core.mjs';
import builtTable from './table.json' with { type: 'json' };
import { announcer } from './announce.mjs';
import { closeDialog, openDialog } from './modal.mjs';
import { deviceOf, drawPicture, fitCanvas, installPalette, pictureSvg, readPalette } from './drawing.mjs';
import { dropLink, linkFor, readLink, showLink } from './link.mjs';
import { copyTable, installAnswers, setUpperText, showAnswers, upperText } from './answers.mjs';

const $ = (id) => document.getElementById(id);

const LAST_QUESTION = 'sandsynlighed.findQuestion';
// What boot.js, the page's first script, offers: the key asked for before this module ran, and
// the start's failure.
const boot = window.sandsynlighedStart;

// The browser's language decides the decimal separator of input and report, as the regional
// settings do for the window. A language Intl refuses (WebKit under the C locale says "C") reads
// and writes the point. Asked when first needed: a browser's first number format loads its
// language data, which would delay the form.
function decimalSeparator(language) {
  try {
    return new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal')
      ?.value === ','
      ? ','
      : '.';
  } catch {
    return '.';
  }
}
let knownSeparator = null;
const separator = () => (knownSeparator ??= decimalSeparator(navigator.language));

const form = $('form');
const threshold = $('threshold');
const canvas = $('drawing');
const errorDialog = $('error');
const findDialog = $('find-dialog');
const probability = $('probability');
const saveDialog = $('save-dialog');
let paletteRoot = null;

let core = null; // once loaded
let texts = null; // the form's words and the rules that belong to no row
let rows = [];
let justSelected = null; // the radio button whose selection has just moved the focus
let lastReport = null; // what the copy command copies: the report shown
let picture = null; // what the canvas shows
let pictured = null; // the request whose picture it is, asked afresh at another size

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  node.append(...children);
  return node;
}

// A caption from the core, {text, key, at}: the letter at `at` underlined; a key, where there is
// one, becomes the element's accesskey.
function caption({ text, at }) {
  if (at === null) return [text];
  return [text.slice(0, at), element('span', { class: 'accelerator' }, text[at]), text.slice(at + 1)];
}
// A row's caption, whose parameters and "=" stay together on one line where it wraps: from the
// first run of blanks between the distribution's name and its parameters on.
function rowCaption(label) {
  const split = label.text.search(/\s{2,}\S/);
  if (split < 0) return caption(label);
  const start = label.text.slice(split).search(/\S/) + split;
  const part = (from, to) => {
    const at = label.at !== null && label.at >= from && label.at < to ? label.at - from : null;
    return caption({ text: label.text.slice(from, to), at });
  };
  return [...part(0, start), element('span', { class: 'parameters' }, ...part(start, label.text.length))];
}
function giveKey(node, { key }) {
  if (key === null) node.removeAttribute('accesskey');
  else node.setAttribute('accesskey', key.toLowerCase());
}

function buildRows(table) {
  const group = $('distributions');
  $('loading').remove();
  rows = table.rows.map((entry) => {
    const radio = element('input', { type: 'radio', name: 'distribution', value: entry.key });
    giveKey(radio, entry.label);
    const fields = entry.fields.map((field) =>
      element('input', {
        type: 'text',
        'aria-label': field.name,
        autocomplete: 'off',
        spellcheck: 'false',
        autocapitalize: 'off',
        enterkeyhint: 'go',
        value: field.start,
        class: field.integer ? 'field integer' : 'field',
      }),
    );
    let checkbox = null;
    const extras = [];
    if (entry.correlation) {
      checkbox = element('input', { type: 'checkbox', name: 'correlation' });
      giveKey(checkbox, texts.correlation);
      extras.push(element('label', { class: 'correlation', hidden: '' }, checkbox,
                          ...caption(texts.correlation)));
    }
    const row = element(
      'div',
      { class: `distribution fields-${fields.length}` },
      element('label', { class: 'choice' }, radio, element('span', { class: 'caption' }, ...rowCaption(entry.label))),
      ...fields,
      ...extras,
    );
    group.append(row);
    const item = { entry, radio, fields, checkbox, checkboxLabel: extras[0] ?? null };
    radio.addEventListener('change', () => {
      if (!radio.checked) return;
      apply(entry.select, item);
      justSelected = radio;
      setTimeout(() => {
        if (justSelected === radio) justSelected = null;
      });
    });
    // WebKit focuses the radio button of a clicked label after its change has run: the focus
    // goes on into the field the rule named, as in the other engines.
    radio.addEventListener('focus', () => {
      if (justSelected !== radio) return;
      justSelected = null;
      apply(entry.select, item);
    });
    return item;
  });
  const start = rows.find((row) => row.entry.key === texts.start.distribution);
  start.radio.checked = true;
  apply(texts.start.change, start);
}

// The table's commands and the buttons that give them.
const COMMAND_BUTTONS = { find: 'find', copyReport: 'copy-report', copyPicture: 'copy-picture', savePicture: 'save-picture' };

// The form's words outside the rows (those shown before this module runs the build wrote in).
function showTexts() {
  document.title = texts.window;
  $('title').textContent = texts.window;
  $('distributions-caption').textContent = texts.distributions;
  $('threshold-label').replaceChildren(...caption(texts.threshold.label));
  threshold.setAttribute('aria-label', texts.threshold.name);
  $('ok').replaceChildren(...caption(texts.ok));
  giveKey($('ok'), texts.ok);
  for (const [name, id] of Object.entries(COMMAND_BUTTONS)) {
    const { text, shortcut } = texts.commands[name];
    $(id).textContent = text;
    // The modifiers as ARIA spells them.
    const parts = [...(shortcut.control ? ['Control'] : []), ...(shortcut.shift ? ['Shift'] : []), shortcut.key];
    $(id).setAttribute('aria-keyshortcuts', parts.join('+'));
  }
  $('keys').textContent = texts.keys;
  texts.notice.forEach((text, i) => {
    $(`figure-${i}`).textContent = text;
  });
  $('report-spoken').textContent = texts.noticeAnnouncement;
  describeDrawing(null);

  const find = texts.find;
  $('find-title').textContent = find.caption;
  $('probability-label').replaceChildren(...caption(find.probability.label));
  probability.setAttribute('aria-label', find.probability.name);
  giveKey(probability, find.probability.label);
  $('probability-hint').textContent = find.probability.hint;
  $('tails-caption').replaceChildren(...caption(find.figure));
  $('two-sided-note').textContent = find.twoSidedNote;

  $('save-title').textContent = texts.save.caption;
  $('save-png').textContent = texts.save.png;
  $('save-svg').textContent = texts.save.svg;
}

// What the canvas is to a screen reader: the drawing's name and what it shows, or the core's name
// for a canvas without a result.
function describeDrawing(result) {
  canvas.setAttribute('aria-label', result ? result.name : texts.noDrawing);
  $('drawing-description').textContent = result ? result.description : '';
}

// A rule of the core for the fields: every parameter field off and Corr.C. hidden, then the
// named fields on, Corr.C. of `row` shown where the rule says so, and the focus into the named
// field.
function apply(change, row) {
  const named = new Map([[texts.threshold.name, threshold]]);
  for (const each of rows) {
    each.fields.forEach((f, i) => {
      f.disabled = true;
      named.set(each.entry.fields[i].name, f);
    });
    if (each.checkboxLabel) each.checkboxLabel.hidden = true;
  }
  if (change.correlation && row.checkboxLabel) row.checkboxLabel.hidden = false;
  for (const name of change.enable) named.get(name).disabled = false;
  named.get(change.focus).focus();
}

function selectedRow() {
  return rows.find((row) => row.radio.checked) ?? null;
}

function request(row) {
  return {
    distribution: row.entry.key,
    fields: row.fields.map((f) => f.value),
    correlation: row.checkbox ? row.checkbox.checked : false,
    separator: separator(),
  };
}

// ---- the messages -------------------------------------------------------------------------

let errorClosed = null;

// The window's message box: modal, titled "Error", OK focused; the focus goes back where it was.
function showError(message) {
  $('error-message').textContent = message;
  openDialog(errorDialog, $('error-ok'));
  return new Promise((resolve) => {
    errorClosed = () => {
      errorClosed = null;
      resolve();
    };
  });
}
errorDialog.querySelector('form').addEventListener('submit', (event) => {
  event.preventDefault();
  closeDialog(errorDialog);
});
errorDialog.addEventListener('close', () => errorClosed?.());

// The numeric unit's fatal exit ends the program after its box; the page starts afresh instead.
async function fatal(message) {
  document.documentElement.dataset.fatal = 'true';
  dropLink();
  await showError(message);
  window.location.reload();
}

// ---- the calculation -----------------------------------------------------------------------

// The colours and the canvas's size are read when they may have changed, not at every Enter:
// each read forces the browser to work out style or layout again.
let palette = null;
const currentPalette = () => (palette ??= readPalette(paletteRoot));
function redraw() {
  drawPicture(canvas, picture, currentPalette());
}
// The core's picture of the calculation shown, at `device`; null before the first.
function pictureAt(device) {
  return pictured ? core.calculate({ ...pictured, device }) : null;
}
// The canvas has another size or pixel ratio: the core draws the picture for it afresh. Before
// the first picture the canvas stays blank, its box showing the face behind it.
function refit() {
  if (!fitCanvas(canvas) || !pictured) return;
  const answer = pictureAt(deviceOf(canvas));
  if (answer?.picture) {
    picture = answer.picture;
    if (answer.status === 'ok') describeDrawing(answer);
  }
  redraw();
}
for (const query of ['(prefers-color-scheme: dark)', '(forced-colors: active)', '(prefers-contrast: more)'])
  matchMedia(query).addEventListener('change', () => {
    palette = null;
    redraw();
  });
// A window moved to a screen of another pixel ratio keeps its size in CSS pixels.
function watchPixelRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener(
    'change',
    () => {
      refit();
      watchPixelRatio();
    },
    { once: true },
  );
}

const announce = announcer($('report-spoken'));

function showReport(result) {
  result.report.forEach((text, i) => {
    $(`figure-${i}`).textContent = text;
  });
  // Each figure's swatch: the tint of its area in the picture, where it has one.
  result.panelTints.forEach((tint, i) => {
    if (tint) $(`figure-${i}`).dataset.tint = tint;
    else delete $(`figure-${i}`).dataset.tint;
  });
  announce(result.announcement);
  lastReport = result;
}

// OK: returns the core's answer after the page shows it (a message is shown, not awaited).
function calculate() {
  const row = selectedRow();
  if (!row) return null;
  const asked = { ...request(row), threshold: threshold.value, upper: upperText() };
  fitCanvas(canvas);
  const result = core.calculate({ ...asked, device: deviceOf(canvas) });
  if (result.status === 'ok') {
    picture = result.picture;
    pictured = asked;
    redraw();
    describeDrawing(result);
    showReport(result);
    showAnswers(result);
    showLink(linkFor(asked, separator()));
  } else if (result.status === 'message') {
    if (result.cleared) {
      picture = result.picture;
      pictured = asked;
      redraw();
      describeDrawing(null);
    }
    result.shown = showError(result.message);
  } else if (result.status === 'fatal') {
    result.shown = fatal(result.message);
  }
  return result;
}

// What needs the core runs at once when it is there, else once it has loaded: the last one asked
// for, once. A core that fails to load is told by the start's failure, and a retry that loads it
// runs what was asked meanwhile.
let waiting = null;
function withCore(action) {
  if (core) return action();
  waiting = action;
  return undefined;
}
function runWaiting() {
  const action = waiting;
  waiting = null;
  action?.();
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  withCore(calculate);
});

// Enter on a radio button or the check box runs OK too, as it does in the window.
function enterSubmits(event) {
  if (event.key !== 'Enter' || event.altKey || event.ctrlKey || event.metaKey) return;
  const target = event.target;
  if (target instanceof HTMLInputElement && (target.type === 'radio' || target.type === 'checkbox')) {
    event.preventDefault();
    target.form?.requestSubmit();
  }
}
form.addEventListener('keydown', enterSubmits);

// The label's click does what the core's rule for it says.
$('threshold-label').addEventListener('click', (event) => {
  event.preventDefault();
  if (texts) apply(texts.threshold.click, selectedRow());
});

// ---- Find grænseværdi… ---------------------------------------------------------------------

// The question asked last, kept as long as the core's table says: for the tab's session, which a
// reload keeps and a new tab starts afresh.
function questionStore() {
  return texts.find.kept === 'session' ? sessionStorage : null;
}

function readLastQuestion() {
  try {
    const saved = JSON.parse(questionStore()?.getItem(LAST_QUESTION) ?? 'null');
    const known = rows.some((row) => row.entry.tails.some(({ tail }) => tail === saved?.tail));
    if (saved && typeof saved.probability === 'string' && known) return saved;
  } catch {
    // A question that cannot be read is no question.
  }
  return { probability: '', tail: texts.find.start };
}

function saveLastQuestion(question) {
  try {
    questionStore()?.setItem(LAST_QUESTION, JSON.stringify(question));
  } catch {
    // Storage refused (private mode, quota): the dialog just starts empty next time.
  }
}

function openFind() {
  const row = selectedRow();
  if (!texts || !row || findDialog.open || errorDialog.open) return;
  const last = readLastQuestion();
  // The figures this distribution offers, and the one the core checks for the one asked last.
  const offered = row.entry.tails;
  const tail = row.entry.offeredTail[last.tail];
  $('tail-choices').replaceChildren(
    ...offered.map((choice) => {
      const radio = element('input', { type: 'radio', name: 'tail', value: choice.tail, 'aria-label': choice.name });
      radio.checked = choice.tail === tail;
      radio.addEventListener('change', keyToCheckedFigure);
      return element('label', {}, radio, choice.label);
    }),
  );
  keyToCheckedFigure();
  $('two-sided-note').hidden = !row.entry.twoSidedNote;
  probability.value = last.probability;
  openDialog(findDialog, probability);
  probability.select();
}

// The frame's key goes to the checked figure, as the window's Alt+F does.
function keyToCheckedFigure() {
  for (const radio of findDialog.querySelectorAll('input[name="tail"]'))
    giveKey(radio, radio.checked ? texts.find.figure : { key: null });
}

function closeFind() {
  closeDialog(findDialog);
}

$('find').addEventListener('click', openFind);
$('find-cancel').addEventListener('click', closeFind);
findDialog.addEventListener('keydown', enterSubmits);

$('find-form').addEventListener('submit', (event) => {
  event.preventDefault();
  withCore(findThreshold);
});

async function findThreshold() {
  if (!findDialog.open) return;
  const row = selectedRow();
  if (!row) return closeFind();
  const tail = findDialog.querySelector('input[name="tail"]:checked')?.value ?? texts.find.start;
  const asked = { probability: probability.value, tail };
  const found = core.find({ ...request(row), tail, probability: asked.probability });
  if (found.status === 'refused') {
    await showError(found.message);
    probability.focus();
    probability.select();
    return;
  }
  saveLastQuestion(asked);
  closeFind();
  if (found.status === 'message') return showError(found.message);
  if (found.status === 'fatal') return fatal(found.message);
  // The threshold is written and calculated as if typed; where that fails the field gets its
  // old text back.
  const before = threshold.value;
  threshold.value = found.threshold;
  const result = calculate();
  if (result && result.status !== 'ok') threshold.value = before;
}

// ---- copy ----------------------------------------------------------------------------------

async function copyReport() {
  if (!lastReport) return;
  const text = new Blob([lastReport.copyText], { type: 'text/plain' });
  const html = new Blob([lastReport.copyHtml], { type: 'text/html' });
  if (typeof ClipboardItem === 'function')
    await navigator.clipboard.write([new ClipboardItem({ 'text/plain': text, 'text/html': html })]);
  else await navigator.clipboard.writeText(lastReport.copyText);
}

// The picture as drawn, at twice its size for print: the core draws it for a device of twice the
// canvas's pixels and ratio.
function printPng() {
  const device = deviceOf(canvas, 2);
  const print = document.createElement('canvas');
  print.width = device.width;
  print.height = device.height;
  drawPicture(print, pictureAt(device)?.picture ?? null, currentPalette());
  return new Promise((resolve, reject) =>
    print.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no image'))), 'image/png'),
  );
}

async function copyPicture() {
  await navigator.clipboard.write([new ClipboardItem({ 'image/png': printPng() })]);
}

// ---- Gem billede… --------------------------------------------------------------------------

function openSave() {
  if (!texts || saveDialog.open || findDialog.open || errorDialog.open) return;
  openDialog(saveDialog, $('save-png'));
}

// A PNG as the copy makes it, or an SVG of the very items the canvas drew.
async function savePicture(format) {
  closeDialog(saveDialog);
  const shown = picture ?? { ...deviceOf(canvas), items: [] };
  const file =
    format === 'svg'
      ? new Blob([pictureSvg(shown, currentPalette())], { type: 'image/svg+xml' })
      : await printPng();
  // A link in the document, as older Firefox releases download only from one.
  const link = element('a', { href: URL.createObjectURL(file), download: `${texts.save.file}.${format}`, hidden: '' });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

$('save-picture').addEventListener('click', openSave);
$('save-png').addEventListener('click', quietly(() => savePicture('png')));
$('save-svg').addEventListener('click', quietly(() => savePicture('svg')));
$('save-cancel').addEventListener('click', () => closeDialog(saveDialog));

function quietly(action) {
  return () =>
    action().catch((error) => {
      // The clipboard may be refused (no permission, not focused), a file not made: the page
      // goes on.
      console.warn('not copied or saved:', error);
    });
}
$('copy-report').addEventListener('click', quietly(copyReport));
$('copy-picture').addEventListener('click', quietly(copyPicture));
$('copy-table').addEventListener('click', quietly(copyTable));

// The command of the core's table whose shortcut a key is, or null.
const COMMANDS = { find: openFind, copyReport: quietly(copyReport), copyPicture: quietly(copyPicture), savePicture: openSave };
function commandOf(key) {
  if (!texts || key.altKey || key.metaKey) return null;
  for (const [name, command] of Object.entries(COMMANDS)) {
    const { shortcut } = texts.commands[name];
    if (key.ctrlKey === shortcut.control && key.shiftKey === shortcut.shift &&
        key.key.toLowerCase() === shortcut.key.toLowerCase())
      return command;
  }
  return null;
}

// The window's shortcuts, wherever the focus is on the form.
document.addEventListener('keydown', (event) => {
  if (errorDialog.open || findDialog.open || saveDialog.open) return;
  const command = commandOf(event);
  if (!command) return;
  event.preventDefault();
  command();
});

// ---- start ---------------------------------------------------------------------------------

function start() {
  const root = document.documentElement;
  // boot.js tells a failure before the page is up; it found the browser unfit already.
  if (root.dataset.failed) return;
  const table = builtTable;
  texts = table.texts;
  showTexts();
  installAnswers(table.answers);
  for (const id of ['threshold', 'ok', 'find', 'copy-report', 'copy-picture', 'save-picture']) {
    $(id).disabled = false;
    $(id).hidden = false;
  }
  $('keys').hidden = false;
  buildRows(table);
  if (root.dataset.failed) return;
  root.dataset.ready = 'true';
  performance.mark('form-ready');
  paletteRoot = installPalette(document);
  // The last thing asked for while the field took keys and this module had not yet run.
  const actions = boot
    .takeAsked()
    .map((key) => (key.key === 'Enter' && !key.ctrlKey && !key.altKey && !key.metaKey ? () => form.requestSubmit() : commandOf(key)))
    .filter(Boolean);
  actions[actions.length - 1]?.();

  loadTheCore();
  new ResizeObserver(refit).observe(canvas);
  watchPixelRatio();
}

// The core compiles while the form is laid out and drawn. A core that does not arrive is told by
// boot.js, with a button that asks for it again: the form meanwhile takes no input, and keeps
// its texts.
function loadTheCore() {
  const root = document.documentElement;
  root.dataset.core = 'loading';
  loadCore().then(
    (loaded) => {
      core = loaded;
      root.dataset.core = 'loaded';
      if (root.dataset.failed) return;
      up();
    },
    (error) => {
      console.warn('core not loaded:', error);
      root.dataset.core = 'failed';
      boot.fail('core', () => {
        threshold.focus();
        loadTheCore();
      });
    },
  );
}

// Once the core has loaded: the address's calculation, what was asked for meanwhile, and the
// offline copy.
function up() {
  openLink();
  window.addEventListener('hashchange', openLink);
  runWaiting();
  // The offline copy is made once the page is up: its downloads would only slow the start.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch((error) => {
      console.warn('offline copy not installed:', error);
    });
  }
}

// An address with a calculation: its texts typed into the form and OK, as a user would.
function openLink() {
  const asked = readLink(window.location.hash, rows.map((row) => row.entry.key), separator());
  if (!asked || errorDialog.open || findDialog.open) return;
  const row = rows.find((r) => r.entry.key === asked.distribution);
  row.radio.checked = true;
  apply(row.entry.select, row);
  row.fields.forEach((field, i) => {
    field.value = asked.fields[i] ?? '';
  });
  if (row.checkbox) row.checkbox.checked = asked.correlation;
  threshold.value = asked.threshold;
  setUpperText(asked.upper);
  threshold.focus();
  calculate();
}

start();
