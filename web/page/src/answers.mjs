// The answers beyond the report's three panels, as the core gives them: the upper threshold's
// field, the small figures after the panels, the line of the interval, the mean and the spread,
// and the discrete distributions' table with its copy command. Every word and figure is the
// core's; this module only puts them on the page.

const $ = (id) => document.getElementById(id);

let lastTable = null; // what "Kopiér tabellen" copies

function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  node.append(...children);
  return node;
}

// The words the form shows before any calculation, from the core's table.
export function installAnswers(words) {
  $('upper-label').textContent = words.upper.label;
  $('upper').setAttribute('aria-label', words.upper.name);
  $('upper').disabled = false;
  $('copy-table').textContent = words.copyTable;
}

// The upper threshold as typed: "" for none.
export function upperText() {
  return $('upper').value;
}

export function setUpperText(text) {
  $('upper').value = text;
}

function showSmall(small) {
  small.forEach((text, i) => {
    const figure = $(`figure-${i}`);
    figure.querySelector('.small')?.remove();
    if (text) figure.append(' ', element('span', { class: 'small' }, text));
  });
}

function showMoments(moments) {
  const list = $('moments');
  list.hidden = !moments;
  list.replaceChildren(
    ...(moments ?? []).flatMap(({ label, text }) => [element('dt', {}, label), element('dd', {}, text)]),
  );
}

// A table a screen reader walks by row and column: its caption, a header of columns, and each
// row headed by its k.
function showTable(table) {
  lastTable = table;
  const box = $('table-box');
  box.hidden = !table;
  $('table-title').hidden = !table;
  $('copy-table').hidden = !table;
  if (!table) {
    $('table').replaceChildren();
    return null;
  }
  const head = element('tr', {}, ...table.header.map((text) => element('th', { scope: 'col' }, text)));
  const body = document.createDocumentFragment();
  let marked = null;
  for (const row of table.rows) {
    const [k, ...figures] = row.cells;
    const tr = element('tr', {}, element('th', { scope: 'row' }, k), ...figures.map((text) => element('td', {}, text)));
    if (row.threshold) {
      tr.className = 'threshold';
      tr.setAttribute('aria-current', 'true');
      tr.title = table.thresholdNote;
      marked = tr;
    }
    body.append(tr);
  }
  // The caption names the table and its box to a screen reader; the title above the box shows
  // it, so that it stays in view while the box scrolls.
  $('table-title').textContent = table.caption;
  $('table').replaceChildren(
    element('caption', { id: 'table-caption', class: 'unseen' }, table.caption),
    element('thead', {}, head),
    element('tbody', {}, body),
  );
  return marked;
}

// The threshold's row in sight inside the box, the page itself not moved.
function scrollToRow(row) {
  const box = $('table-box');
  if (!row) {
    box.scrollTop = 0;
    return;
  }
  const offset = row.getBoundingClientRect().top - box.getBoundingClientRect().top + box.scrollTop;
  box.scrollTop = Math.max(0, offset - box.clientHeight / 2);
}

// After a report: what the answer holds beyond its panels.
export function showAnswers(result) {
  showSmall(result.small);
  const interval = $('interval');
  interval.hidden = result.interval === null;
  interval.textContent = result.interval ?? '';
  showMoments(result.moments);
  const marked = showTable(result.table);
  $('answers').hidden = false;
  scrollToRow(marked);
}

export async function copyTable() {
  if (!lastTable) return;
  const text = new Blob([lastTable.text], { type: 'text/plain' });
  const html = new Blob([lastTable.html], { type: 'text/html' });
  if (typeof ClipboardItem === 'function')
    await navigator.clipboard.write([new ClipboardItem({ 'text/plain': text, 'text/html': html })]);
  else await navigator.clipboard.writeText(lastTable.text);
}
