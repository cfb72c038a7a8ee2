// The window's form on a page: selection rules, OK, the report, the drawing, the messages, the
// way back from a probability and the copy commands. Every figure, message, threshold and
// description comes from the core; the page only shows them.
import { loadCore } from './core.mjs';
import { announcer } from './announce.mjs';
import { drawPlan, fitCanvas, readPens } from './drawing.mjs';
import { dropLink, linkFor, readLink, showLink } from './link.mjs';

const $ = (id) => document.getElementById(id);

// The texts the window's stored layout puts into the fields at start.
const START_TEXTS = { normal: ['0', '1'] };
const NO_DRAWING = 'Tegning uden resultat';
const LAST_QUESTION = 'sandsynlighed.findQuestion';
const SAMPLES = 100; // the window's PlotFunction steps

// The browser's language decides the decimal separator of input and report, as the regional
// settings do for the window. A language Intl refuses (WebKit under the C locale says "C") reads
// and writes the point.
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
const separator = decimalSeparator(navigator.language);

const form = $('form');
const threshold = $('threshold');
const canvas = $('drawing');
const errorDialog = $('error');
const findDialog = $('find-dialog');
const probability = $('probability');
const pensRoot = document.createElement('div');

let core = null;
let rows = [];
let lastReport = null; // what the copy command copies: the report shown
let plan = null; // what the canvas shows

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  node.append(...children);
  return node;
}

// A caption with "&" before its accelerator letter: the letter underlined, the "&" gone.
function caption(text) {
  const at = text.indexOf('&');
  if (at < 0 || at + 1 >= text.length) return { nodes: [text], key: null, plain: text };
  const key = text[at + 1];
  return {
    nodes: [text.slice(0, at), element('span', { class: 'accelerator' }, key), text.slice(at + 2)],
    key: key.toLowerCase(),
    plain: text.slice(0, at) + text.slice(at + 1),
  };
}

function buildRows(table) {
  const group = $('distributions');
  $('loading').remove();
  rows = table.map((entry) => {
    const label = caption(entry.label);
    const radio = element('input', { type: 'radio', name: 'distribution', value: entry.key });
    if (label.key) radio.setAttribute('accesskey', label.key);
    const fields = entry.fields.map((field, i) =>
      element('input', {
        type: 'text',
        'aria-label': field.name,
        autocomplete: 'off',
        spellcheck: 'false',
        autocapitalize: 'off',
        enterkeyhint: 'go',
        value: START_TEXTS[entry.key]?.[i] ?? '',
        class: field.integer ? 'field integer' : 'field',
      }),
    );
    let checkbox = null;
    const extras = [];
    if (entry.correlation) {
      checkbox = element('input', { type: 'checkbox', name: 'correlation' });
      extras.push(element('label', { class: 'correlation', hidden: '' }, checkbox, 'Corr.C.'));
    }
    const row = element(
      'div',
      { class: `distribution fields-${fields.length}` },
      element('label', { class: 'choice' }, radio, element('span', { class: 'caption' }, ...label.nodes)),
      ...fields,
      ...extras,
    );
    group.append(row);
    const item = { entry, radio, fields, checkbox, checkboxLabel: extras[0] ?? null };
    radio.addEventListener('change', () => {
      if (radio.checked) select(item);
    });
    return item;
  });
  // At start the first distribution is selected with its fields, the threshold has the focus.
  rows[0].radio.checked = true;
  disableInputs();
  rows[0].fields.forEach((f) => (f.disabled = false));
}

function disableInputs() {
  for (const row of rows) {
    row.fields.forEach((f) => (f.disabled = true));
    if (row.checkboxLabel) row.checkboxLabel.hidden = true;
  }
}

function select(row) {
  disableInputs();
  if (row.checkboxLabel) row.checkboxLabel.hidden = false;
  row.fields.forEach((f) => (f.disabled = false));
  row.fields[0]?.focus();
}

function selectedRow() {
  return rows.find((row) => row.radio.checked) ?? null;
}

function request(row) {
  return {
    distribution: row.entry.key,
    fields: row.fields.map((f) => f.value),
    correlation: row.checkbox ? row.checkbox.checked : false,
    separator,
  };
}

// ---- the messages -------------------------------------------------------------------------

let errorClosed = null;

// The window's message box: modal, titled "Error", OK focused; the focus goes back where it was.
function showError(message) {
  const before = document.activeElement;
  $('error-message').textContent = message;
  errorDialog.showModal();
  $('error-ok').focus();
  return new Promise((resolve) => {
    errorClosed = () => {
      errorClosed = null;
      if (before && before.isConnected && typeof before.focus === 'function') before.focus();
      resolve();
    };
  });
}
errorDialog.addEventListener('close', () => errorClosed?.());

// The numeric unit's fatal exit ends the program after its box; the page starts afresh instead.
async function fatal(message) {
  document.documentElement.dataset.fatal = 'true';
  dropLink();
  await showError(message);
  window.location.reload();
}

// ---- the calculation -----------------------------------------------------------------------

// The pens and the canvas's size are read when they may have changed, not at every Enter: each
// read forces the browser to work out style or layout again.
let pens = null;
function redraw() {
  pens ??= readPens(pensRoot);
  drawPlan(canvas, plan, pens);
}
function refit() {
  if (fitCanvas(canvas)) redraw();
}
for (const query of ['(prefers-color-scheme: dark)', '(forced-colors: active)', '(prefers-contrast: more)'])
  matchMedia(query).addEventListener('change', () => {
    pens = null;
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
  announce(result.announcement);
  lastReport = result;
}

// OK: returns the core's answer after the page shows it (a message is shown, not awaited).
function calculate() {
  const row = selectedRow();
  if (!row) return null;
  const result = core.calculate({ ...request(row), threshold: threshold.value, samples: SAMPLES });
  if (result.status === 'ok') {
    plan = result.plan;
    redraw();
    canvas.setAttribute('aria-label', result.description);
    $('drawing-description').textContent = result.drawingDescription;
    showReport(result);
    showLink(linkFor({ ...request(row), threshold: threshold.value }, separator));
  } else if (result.status === 'message') {
    if (result.cleared) {
      plan = result.plan;
      redraw();
      canvas.setAttribute('aria-label', NO_DRAWING);
      $('drawing-description').textContent = '';
    }
    result.shown = showError(result.message);
  } else if (result.status === 'fatal') {
    result.shown = fatal(result.message);
  }
  return result;
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  if (core) calculate();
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

// The label's click is the window's: every parameter field off, the cursor into the threshold.
$('threshold-label').addEventListener('click', (event) => {
  event.preventDefault();
  disableInputs();
  threshold.focus();
});

// ---- Find grænseværdi… ---------------------------------------------------------------------

function readLastQuestion() {
  try {
    const saved = JSON.parse(localStorage.getItem(LAST_QUESTION) ?? 'null');
    if (saved && typeof saved.probability === 'string' && ['<', '2*', '>'].includes(saved.tail))
      return saved;
  } catch {
    // A question that cannot be read is no question.
  }
  return { probability: '', tail: '>' };
}

function saveLastQuestion(question) {
  try {
    localStorage.setItem(LAST_QUESTION, JSON.stringify(question));
  } catch {
    // Storage refused (private mode, quota): the dialog just starts empty next time.
  }
}

let findOpener = null;

function openFind() {
  const row = selectedRow();
  if (!core || !row || findDialog.open || errorDialog.open) return;
  const discrete = row.entry.shape === 'bars';
  const last = readLastQuestion();
  $('two-sided-choice').hidden = discrete;
  $('two-sided-note').hidden = discrete;
  const tail = discrete && last.tail === '2*' ? '>' : last.tail;
  for (const radio of findDialog.querySelectorAll('input[name="tail"]'))
    radio.checked = radio.value === tail;
  probability.value = last.probability;
  findOpener = document.activeElement;
  findDialog.showModal();
  probability.focus();
  probability.select();
}

function closeFind() {
  findDialog.close();
}

findDialog.addEventListener('close', () => {
  const opener = findOpener;
  findOpener = null;
  if (opener && opener.isConnected && typeof opener.focus === 'function') opener.focus();
});

$('find').addEventListener('click', openFind);
$('find-cancel').addEventListener('click', closeFind);
findDialog.addEventListener('keydown', enterSubmits);

$('find-form').addEventListener('submit', async (event) => {
  event.preventDefault();
  const row = selectedRow();
  if (!row) return closeFind();
  const tail = findDialog.querySelector('input[name="tail"]:checked')?.value ?? '>';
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
});

// ---- copy ----------------------------------------------------------------------------------

async function copyReport() {
  if (!lastReport) return;
  const text = new Blob([lastReport.copyText], { type: 'text/plain' });
  const html = new Blob([lastReport.copyHtml], { type: 'text/html' });
  if (typeof ClipboardItem === 'function')
    await navigator.clipboard.write([new ClipboardItem({ 'text/plain': text, 'text/html': html })]);
  else await navigator.clipboard.writeText(lastReport.copyText);
}

async function copyPicture() {
  const png = new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no image'))), 'image/png'),
  );
  await navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
}

function quietly(action) {
  return () =>
    action().catch((error) => {
      // The clipboard may be refused (no permission, not focused): the page goes on.
      console.warn('copy failed:', error);
    });
}
$('copy-report').addEventListener('click', quietly(copyReport));
$('copy-picture').addEventListener('click', quietly(copyPicture));

// The window's shortcuts, wherever the focus is on the form.
document.addEventListener('keydown', (event) => {
  if (!event.ctrlKey || !event.shiftKey || event.altKey || event.metaKey) return;
  if (!core || errorDialog.open || findDialog.open) return;
  const key = event.key.toLowerCase();
  const command = { g: openFind, c: quietly(copyReport), b: quietly(copyPicture) }[key];
  if (!command) return;
  event.preventDefault();
  command();
});

// ---- start ---------------------------------------------------------------------------------

function installPens() {
  pensRoot.className = 'pens';
  pensRoot.setAttribute('aria-hidden', 'true');
  for (const name of ['back', 'curve', 'marker'])
    pensRoot.append(element('span', { 'data-pen': name }));
  document.body.append(pensRoot);
}

async function start() {
  installPens();
  fitCanvas(canvas);
  redraw();
  new ResizeObserver(refit).observe(canvas);
  watchPixelRatio();
  // boot.js tells a failure before the form takes input; it found the browser unfit already.
  const root = document.documentElement;
  if (root.dataset.failed) return;
  root.dataset.core = 'loading';
  core = await loadCore();
  root.dataset.core = 'loaded';
  buildRows(core.table());
  for (const id of ['threshold', 'ok', 'find', 'copy-report', 'copy-picture']) $(id).disabled = false;
  threshold.focus();
  if (root.dataset.failed) return;
  root.dataset.ready = 'true';
  performance.mark('form-ready');
  openLink();
  window.addEventListener('hashchange', openLink);
}

// An address with a calculation: its texts typed into the form and OK, as a user would.
function openLink() {
  const asked = readLink(window.location.hash, rows.map((row) => row.entry.key), separator);
  if (!asked || errorDialog.open || findDialog.open) return;
  const row = rows.find((r) => r.entry.key === asked.distribution);
  row.radio.checked = true;
  disableInputs();
  if (row.checkboxLabel) row.checkboxLabel.hidden = false;
  row.fields.forEach((field, i) => {
    field.disabled = false;
    field.value = asked.fields[i] ?? '';
  });
  if (row.checkbox) row.checkbox.checked = asked.correlation;
  threshold.value = asked.threshold;
  threshold.focus();
  calculate();
}

// The offline copy is made once the form takes input: its downloads would only slow the start.
start().then(() => {
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch((error) => {
      console.warn('offline copy not installed:', error);
    });
  }
});
