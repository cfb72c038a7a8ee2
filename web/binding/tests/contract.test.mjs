// core.mjs held to contract.schema.json: an answer of every kind fits the schema, and each request
// the binding cannot read is answered with an error naming its key or fault, never completed
// with a default. node --test, node 18 or later.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { contract, validate } from './schema.mjs';

const folder = process.env.SANDSYNLIGHED_CORE_DIR;
if (!folder) throw new Error('SANDSYNLIGHED_CORE_DIR: the folder of the built core.mjs');
const coreModule = await import(pathToFileURL(resolve(folder, 'core.mjs')).href);
const core = await coreModule.loadCore();

const normal = { distribution: 'normal', fields: ['0', '1'], threshold: '1.96', upper: '',
                 separator: '.',
                 correlation: false, device: { width: 1080, height: 540, ratio: 3 } };
const findNormal = { distribution: 'normal', fields: ['0', '1'], correlation: false,
                     separator: '.', tail: '>', probability: '0.025' };
const calculate = (change) => ({ ...normal, ...change });
const find = (change) => ({ ...findNormal, ...change });

// Requests that reach every kind of answer, each with the status it must get.
const answers = [
  ['calculate', 'a curve', calculate({}), 'ok'],
  ['calculate', 'bars', calculate({ distribution: 'binomial', fields: ['5', '0.5'], threshold: '2' }),
   'ok'],
  ['calculate', 'a message before the strip is cleared', calculate({ threshold: '' }), 'message'],
  ['calculate', 'an interval with its table', calculate({ distribution: 'binomial',
                                                          fields: ['5', '0.5'], threshold: '2',
                                                          upper: '4' }), 'ok'],
  ['calculate', 'an interval and small tails', calculate({ threshold: '6', upper: '7' }), 'ok'],
  ['calculate', 'an upper threshold not above', calculate({ upper: '1' }), 'message'],
  ['calculate', 'a message after it', calculate({ distribution: 'chi-square', fields: ['258'],
                                                  threshold: '250' }), 'message'],
  ['calculate', 'the numeric unit\'s fatal exit', calculate({ distribution: 'chi-square',
                                                              fields: ['1000'], threshold: '1000' }),
   'fatal'],
  ['calculate', 'an unreadable request', calculate({ device: { width: 0, height: 1, ratio: 1 } }),
   'error'],
  ['find', 'a threshold', find({}), 'ok'],
  ['find', 'a refused probability', find({ probability: 'x' }), 'refused'],
  ['find', 'a message', find({ distribution: 'Poisson', fields: ['720'] }), 'message'],
  ['find', 'the numeric unit\'s fatal exit', find({ distribution: 'chi-square', fields: ['1000'],
                                                    tail: '<', probability: '0.5' }), 'fatal'],
  ['find', 'an unreadable request', find({ tail: '>=' }), 'error'],
];

for (const [call, name, request, status] of answers) {
  test(`${call}: ${name} is answered "${status}" as the contract writes it`, () => {
    if (status !== 'error') {
      assert.deepEqual(validate(contract.$defs[`${call}Request`], request), [], 'the request');
    }
    const answer = core[call](request);
    assert.equal(answer.status, status, JSON.stringify(answer));
    assert.deepEqual(validate(contract.$defs[`${call}Answer`], answer), [], JSON.stringify(answer));
  });
}

test('the schema\'s bounds of the device are the binding\'s', () => {
  const { width, ratio } = contract.$defs.calculateRequest.properties.device.properties;
  const device = (change) => calculate({ device: { width: 560, height: 280, ratio: 2, ...change } });
  for (const change of [{ width: width.minimum, height: width.minimum }, { width: width.maximum },
                        { height: width.maximum }, { ratio: ratio.minimum }, { ratio: ratio.maximum }]) {
    const answer = core.calculate(device(change));
    assert.equal(answer.status, 'ok', JSON.stringify(change));
    assert.deepEqual(validate(contract.$defs.calculateAnswer, answer), [], JSON.stringify(change));
  }
  // A browser's ratio at a zoom of 110 %, as the request had it.
  const zoomed = core.calculate(device({ ratio: Math.fround(1.1) }));
  assert.equal(zoomed.picture.ratio, Math.fround(1.1));
  for (const [key, value] of [['width', width.minimum - 1], ['width', width.maximum + 1],
                              ['height', width.maximum + 1]]) {
    assert.deepEqual(core.calculate(device({ [key]: value })), {
      status: 'error', message: `"device.${key}" must be an integer from 1 to ${width.maximum}`,
    });
  }
  for (const value of [ratio.minimum / 2, ratio.maximum * 1.01]) {
    assert.deepEqual(core.calculate(device({ ratio: value })), {
      status: 'error', message: `"device.ratio" must be a number from 0.25 to 8`,
    });
  }
});

// Each fault of a request: what is sent (an object through calculate or find, or a text or bytes
// as they are through the raw call) and the message.
const widthRange = '"device.width" must be an integer from 1 to 16384';
const ratioRange = '"device.ratio" must be a number from 0.25 to 8';
const withDevice = (device) => calculate({ device: { width: 560, height: 280, ratio: 2, ...device } });
const faults = [
  ['calculate', calculate({ seperator: ',' }), 'unknown key "seperator"'],
  ['find', { ...findNormal, threshold: '1' }, 'unknown key "threshold"'],
  ['calculate', calculate({ device: undefined }), 'missing key "device"'],
  ['calculate', calculate({ samples: 100 }), 'unknown key "samples"'],
  ['calculate', withDevice({ depth: 1 }), 'unknown key "device.depth"'],
  ['calculate', calculate({ device: { width: 560, height: 280 } }), 'missing key "device.ratio"'],
  ['calculate', calculate({ device: [560, 280, 2] }),
   '"device" must be an object {"width", "height", "ratio"}'],
  ['calculate', calculate({ device: null }), '"device" must be an object {"width", "height", "ratio"}'],
  ['find', find({ tail: undefined }), 'missing key "tail"'],
  ['calculate', JSON.stringify(normal).replace('{', '{"threshold":"2",'),
   'duplicate key "threshold"'],
  ['calculate', calculate({ distribution: 'Normal' }),
   '"distribution": unknown distribution "Normal"'],
  ['calculate', calculate({ distribution: 'normal\u0000' }),
   '"distribution": unknown distribution "normal\u0000"'],
  ['calculate', calculate({ distribution: 1 }), '"distribution" must be a string'],
  ['calculate', calculate({ fields: ['0'] }), '"fields" must hold 2 strings for "normal", not 1'],
  ['find', find({ distribution: 't', fields: ['10', ''] }),
   '"fields" must hold 1 strings for "t", not 2'],
  ['calculate', calculate({ fields: ['0', 1] }), '"fields" must be an array of strings'],
  ['calculate', calculate({ fields: '0 1' }), '"fields" must be an array of strings'],
  ['calculate', calculate({ threshold: 1.96 }), '"threshold" must be a string'],
  ['calculate', calculate({ upper: undefined }), 'missing key "upper"'],
  ['calculate', calculate({ upper: null }), '"upper" must be a string'],
  ['calculate', calculate({ separator: null }), '"separator" must be a string'],
  ['calculate', calculate({ correlation: 0 }), '"correlation" must be true or false'],
  ['find', find({ probability: 0.05 }), '"probability" must be a string'],
  ['find', find({ tail: '<=' }), '"tail" must be "<", "2*" or ">"'],
  ['find', find({ tail: 2 }), '"tail" must be "<", "2*" or ">"'],
  ['calculate', withDevice({ width: '560' }), widthRange],
  ['calculate', withDevice({ width: 560.5 }), widthRange],
  ['calculate', withDevice({ width: -1 }), widthRange],
  ['calculate', withDevice({ width: 0 }), widthRange],
  ['calculate', withDevice({ width: Number.NaN }), widthRange],
  ['calculate', withDevice({ height: 1e6 }), '"device.height" must be an integer from 1 to 16384'],
  ['calculate', JSON.stringify(withDevice({})).replace('560', '560.0'), widthRange],
  ['calculate', JSON.stringify(withDevice({})).replace('560', '5.6e2'), widthRange],
  ['calculate', JSON.stringify(withDevice({})).replace('560', '00560'),
   `malformed JSON at byte ${JSON.stringify(withDevice({})).indexOf('560') + 1}: ',' or '}' is missing`],
  ['calculate', withDevice({ ratio: 0 }), ratioRange],
  ['calculate', withDevice({ ratio: -2 }), ratioRange],
  ['calculate', withDevice({ ratio: '2' }), ratioRange],
  ['calculate', withDevice({ ratio: null }), ratioRange],
  ['calculate', JSON.stringify(withDevice({})).replace('"ratio":2', '"ratio":1e999'), ratioRange],
  ['calculate', [], 'the request must be a JSON object'],
  ['find', null, 'the request must be a JSON object'],
  ['calculate', '', 'malformed JSON at byte 0: a value is missing'],
  ['calculate', '{"distribution":', 'malformed JSON at byte 16: a value is missing'],
  ['calculate', '{"a":1,}', 'malformed JSON at byte 7: a key in double quotes is missing'],
  ['calculate', "{'a':1}", 'malformed JSON at byte 1: a key in double quotes is missing'],
  ['calculate', '{"a":NaN}', 'malformed JSON at byte 5: not a value'],
  ['calculate', '{"a":01}', 'malformed JSON at byte 6: \',\' or \'}\' is missing'],
  ['calculate', '{"a":"\\x"}', 'malformed JSON at byte 6: an unknown escape'],
  ['calculate', '{"a":"\t"}', 'malformed JSON at byte 6: a control character in a string'],
  ['calculate', `${JSON.stringify(normal)} x`,
   `malformed JSON at byte ${JSON.stringify(normal).length + 1}: trailing text after the value`],
  ['calculate', '['.repeat(40), 'malformed JSON at byte 32: objects and arrays nested too deeply'],
  ['calculate', calculate({ fields: ['0', '\ud800'] }),
   'invalid UTF-8 at byte 40: a lone surrogate in a \\u escape'],
  ['find', find({ probability: '\udfff0.5' }),
   'invalid UTF-8 at byte 106: a lone surrogate in a \\u escape'],
  // The bytes themselves: an overlong "/", an encoded surrogate, a byte no UTF-8 has, a sequence
  // cut short, a code point above U+10FFFF.
  ['calculate', bytes('{"a":"', [0xc0, 0xaf], '"}'), 'invalid UTF-8 at byte 6'],
  ['calculate', bytes('{"a":"', [0xed, 0xa0, 0x80], '"}'), 'invalid UTF-8 at byte 6'],
  ['calculate', bytes('{"a":"', [0xff], '"}'), 'invalid UTF-8 at byte 6'],
  ['calculate', bytes('{"a":"', [0xe2, 0x82], '"}'), 'invalid UTF-8 at byte 6'],
  ['find', bytes('{"a":"', [0xf4, 0x90, 0x80, 0x80], '"}'), 'invalid UTF-8 at byte 6'],
];

function bytes(before, middle, after) {
  const encoder = new TextEncoder();
  return Uint8Array.from([...encoder.encode(before), ...middle, ...encoder.encode(after)]);
}

for (const [call, request, message] of faults) {
  const shown = request instanceof Uint8Array ? `bytes ${[...request]}` : JSON.stringify(request);
  test(`${call}: ${shown} is refused: ${message}`, () => {
    const answer = typeof request === 'string' || request instanceof Uint8Array
      ? JSON.parse(new TextDecoder().decode(core.answerBytes(call, request)))
      : core[call](request);
    assert.deepEqual(answer, { status: 'error', message });
  });
}

test('texts in every script, an escaped surrogate pair included, reach the core as typed', () => {
  // A field that is no number is the core's message, which quotes the text: it arrived whole.
  for (const text of ['grænse', '\u{1F600}', 'x\u2028y']) {
    const answer = core.calculate(calculate({ threshold: text }));
    assert.deepEqual(answer.status, 'message', JSON.stringify(answer));
    assert.ok(answer.message.includes(text), `${JSON.stringify(text)}: ${answer.message}`);
  }
  const escaped = JSON.stringify(calculate({ threshold: '\u{1F600}' }))
    .replace('\u{1F600}', '\\ud83d\\ude00');
  const answer = JSON.parse(new TextDecoder().decode(core.answerBytes('calculate', escaped)));
  assert.ok(answer.message.includes('\u{1F600}'), answer.message);
});

test('a request the module has no memory for is answered as an error, nothing written', () => {
  // A module whose allocator is out of memory: any touch of its memory or its functions fails.
  const untouchable = new Proxy({}, { get: () => { throw new Error('touched'); } });
  const wasm = {
    _malloc: () => 0,
    _free: () => { throw new Error('freed'); },
    get HEAPU8() { return untouchable; },
    _sandsynlighed_calculate: () => { throw new Error('called'); },
  };
  const answer = coreModule.answerBytes(wasm, '_sandsynlighed_calculate', JSON.stringify(normal));
  assert.deepEqual(JSON.parse(new TextDecoder().decode(answer)),
                   { status: 'error', message: 'out of memory' });
});

test('table: the answer fits the contract', () => {
  assert.deepEqual(validate(contract.$defs.tableAnswer, core.table()), []);
});
