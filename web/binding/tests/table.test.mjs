// The form's words and rules as the table answer carries them, and the drawing's words of a
// calculation: what a front end builds the whole form from. node --test, node 18 or later.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { contract, validate } from './schema.mjs';

const folder = process.env.SANDSYNLIGHED_CORE_DIR;
if (!folder) throw new Error('SANDSYNLIGHED_CORE_DIR: the folder of the built core.mjs');
const { loadCore } = await import(pathToFileURL(resolve(folder, 'core.mjs')).href);
const core = await loadCore();
const { rows, texts } = core.table();

test('the table answer fits the contract', () => {
  assert.deepEqual(validate(contract.$defs.tableAnswer, core.table()), []);
});

// Every caption of the table with where it lives, by form.
const mainForm = [
  ...rows.map((row) => [row.key, row.label]),
  ['ok', texts.ok], ['exit', texts.exit], ['correlation', texts.correlation],
  ['threshold', texts.threshold.label],
];
const findDialog = [['probability', texts.find.probability.label], ['figure', texts.find.figure]];

test('a caption is {text, key, at}: the key is the letter at its index, no "&" anywhere', () => {
  for (const [what, caption] of [...mainForm, ...findDialog]) {
    assert.deepEqual(Object.keys(caption).sort(), ['at', 'key', 'text'], what);
    assert.equal(caption.text.includes('&'), false, what);
    if (caption.key !== null) assert.equal(caption.text[caption.at], caption.key, what);
    else assert.ok(caption.at === null || /\p{L}/u.test(caption.text[caption.at]), what);
  }
  // "Grænseværdi" underlines its G, which is no key; Corr.C. has neither.
  assert.deepEqual(texts.threshold.label, { text: 'Grænseværdi  = ', key: null, at: 0 });
  assert.deepEqual(texts.correlation, { text: 'Corr.C.', key: null, at: null });
  assert.deepEqual(texts.exit, { text: 'Exit', key: 'x', at: 1 });
});

test('the keys of one form are distinct', () => {
  for (const form of [mainForm, findDialog]) {
    const keys = form.map(([, c]) => c.key).filter((k) => k !== null).map((k) => k.toLowerCase());
    assert.ok(keys.length >= 2);
    assert.equal(new Set(keys).size, keys.length, keys.join());
  }
});

test('the commands beside OK have shortcuts of their own; saving has its dialog\'s words', () => {
  const shortcuts = Object.values(texts.commands).map(({ shortcut }) => shortcut.text);
  assert.equal(new Set(shortcuts).size, shortcuts.length, shortcuts.join());
  assert.deepEqual(texts.commands.savePicture,
                   { text: 'Gem billede…', shortcut: { text: 'Ctrl+Shift+S', control: true,
                                                       shift: true, key: 'S' } });
  assert.deepEqual(texts.save, { caption: 'Gem billede', png: 'Som PNG-billede',
                                 svg: 'Som SVG-tegning', cancel: 'Annuller', file: 'sandsynlighed' });
});

test('a selection enables exactly its row\'s fields and focuses the first; the label none', () => {
  for (const row of rows) {
    const names = row.fields.map((f) => f.name);
    assert.deepEqual(row.select, { enable: names, correlation: row.correlation, focus: names[0] });
  }
  assert.deepEqual(texts.threshold.click,
                   { enable: [texts.threshold.name], correlation: false, focus: texts.threshold.name });
  const start = rows.find((row) => row.key === texts.start.distribution);
  assert.deepEqual(texts.start.change, { ...start.select, focus: texts.threshold.name });
  // Every field a rule names is one of the form's, named once.
  const all = [texts.threshold.name, ...rows.flatMap((row) => row.fields.map((f) => f.name))];
  assert.equal(new Set(all).size, all.length);
});

test('the start values are what the fields hold and calculate', () => {
  const start = rows.find((row) => row.key === texts.start.distribution);
  const fields = start.fields.map((f) => f.start);
  assert.ok(fields.every((text) => text !== ''));
  assert.ok(rows.filter((row) => row !== start).every((row) => row.fields.every((f) => f.start === '')));
  const result = core.calculate({ distribution: start.key, fields, threshold: '1', upper: '', separator: '.',
                                  correlation: false, device: { width: 560, height: 280, ratio: 1 } });
  assert.equal(result.status, 'ok', JSON.stringify(result));
  assert.equal(texts.notice.length, 3);
});

test('the figures of the way back: the curves offer <, 2*, >, the bars no 2*', () => {
  for (const row of rows) {
    const tags = row.tails.map((t) => t.tail);
    assert.deepEqual(tags, row.shape === 'bars' ? ['<', '>'] : ['<', '2*', '>'], row.key);
    for (const t of row.tails) assert.equal(t.label, t.tail);
    assert.ok(tags.includes(texts.find.start), row.key);
    // A figure asked that the row does not offer gives way to the start's; the note on 2* shows
    // where 2* does.
    const bars = row.shape === 'bars';
    assert.deepEqual(row.offeredTail, { '<': '<', '2*': bars ? texts.find.start : '2*', '>': '>' }, row.key);
    assert.equal(row.twoSidedNote, !bars, row.key);
  }
  const curve = rows.find((row) => row.shape === 'curve');
  assert.deepEqual(curve.tails.map((t) => t.name), [
    'P(X < x), nedre hale', '2 gange den mindste hale, grænseværdien over medianen',
    'P(X > x), øvre hale',
  ]);
  // The tags are the report's: each panel begins with its figure's.
  const { report } = core.calculate({ distribution: curve.key, fields: curve.fields.map(() => '5'),
                                      threshold: '1', upper: '', separator: '.', correlation: false,
                                      device: { width: 560, height: 280, ratio: 1 } });
  curve.tails.forEach((t, i) => assert.ok(report[i].startsWith(` ${t.tail}:`), report[i]));
});

test('calculate names the drawing and says what it shows', () => {
  const bars = core.calculate({ distribution: 'binomial', fields: ['10', '0,5'], threshold: '3', upper: '',
                                separator: ',', correlation: false, device: { width: 560, height: 280, ratio: 1 } });
  assert.equal(bars.name, 'Binomialfordeling, n 10, p 0,5, grænseværdi 3');
  assert.equal(bars.description, 'Aksen går fra 0 til 10. Grænseværdien 3 er markeret med en rød '
    + 'søjle. Søjlerne til venstre for grænseværdien har én farve: P(X < 3) = 0,05469. Den røde '
    + 'søjle: P(X = 3) = 0,11719. Søjlerne til højre har en anden farve: P(X > 3) = 0,82813.');
  const curve = core.calculate({ distribution: 'normal', fields: ['0', '1'], threshold: '1.96', upper: '',
                                 separator: '.', correlation: false, device: { width: 560, height: 280, ratio: 1 } });
  assert.equal(curve.description, 'Aksen går fra -3 til 3. Grænseværdien 1.96 er markeret med en '
    + 'rød streg. Arealet under kurven til venstre for grænseværdien er farvet: P(X < 1.96) = '
    + '0.97500. Arealet til højre har en anden farve: P(X > 1.96) = 0.02500.');
  assert.notEqual(curve.name, curve.description);
});

test('the boxes\' words, the report\'s name and the legend of the keys', () => {
  assert.deepEqual(texts.message, { caption: 'Error', ok: 'OK' });
  assert.deepEqual([texts.find.ok, texts.find.cancel, texts.find.kept], ['OK', 'Annuller', 'session']);
  assert.equal(texts.report, 'Resultat');
  // Enter first, then every command's shortcut as the table gives it, in the buttons' order.
  const { find, copyReport, copyPicture, savePicture } = texts.commands;
  assert.equal(texts.keys, [`Enter: ${texts.ok.text}`,
                            ...[find, copyReport, copyPicture, savePicture].map((c) => `${c.shortcut.text}: ${c.text}`)].join(' · '));
});
