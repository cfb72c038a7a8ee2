// The page as it looks: contrast in the light and the dark scheme read from screenshots, forced
// colours, a phone's width and 200 % zoom without sideways scrolling, touch targets.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { contrast, needs, openPage, pixels, serveAndLaunch, Unsupported } from './harness.mjs';

let server, browser;
serveAndLaunch((started, launched) => {
  server = started;
  browser = launched;
});

const rgb = (key) => key.split(',').map(Number);
const reddish = ([r, g, b]) => r > 120 && r - Math.max(g, b) > 80;

// The background is the commonest colour; each pen is the commonest colour of its kind (red or
// not) among the rest, which is its full colour where the line is wider than its smoothing.
function pens(counts) {
  const sorted = Object.entries(counts).sort((a, b) => b[1] - a[1]).map(([k, n]) => [rgb(k), n]);
  const [background] = sorted[0];
  const rest = sorted.slice(1).filter(([c]) => contrast(c, background) > 1.2);
  const marker = rest.find(([c]) => reddish(c))?.[0];
  const curve = rest.find(([c]) => !reddish(c))?.[0];
  return { background, curve, marker };
}

// A page with a result drawn, or null after a skip where this engine cannot show the page so.
async function calculated(t, options) {
  // A ratio of 1 is every engine's own.
  const asked = Object.keys(options).filter((key) => !(key === 'deviceScaleFactor' && options[key] === 1));
  if (needs(t, ...asked)) return null;
  let opened;
  try {
    opened = await openPage(browser, server.url, options);
  } catch (error) {
    if (!(error instanceof Unsupported)) throw error;
    t.skip(error.message);
    return null;
  }
  await opened.page.fill('#threshold', '1');
  await opened.page.keyboard.press('Enter');
  return opened;
}

for (const scheme of ['light', 'dark']) {
  test(`${scheme}: curve 4.5:1, marker 3:1 and the red label 4.5:1 on their backgrounds`, async (t) => {
    const opened = await calculated(t, { colorScheme: scheme });
    if (!opened) return;
    const { page, context } = opened;
    const drawing = pens(await pixels(page, '#drawing'));
    assert.ok(drawing.curve && drawing.marker, JSON.stringify(drawing));
    assert.ok(contrast(drawing.curve, drawing.background) >= 4.5, JSON.stringify(drawing));
    assert.ok(contrast(drawing.marker, drawing.background) >= 3, JSON.stringify(drawing));
    const label = pens(await pixels(page, '#threshold-label'));
    assert.ok(label.marker, JSON.stringify(label));
    assert.ok(contrast(label.marker, label.background) >= 4.5, JSON.stringify(label));
    const dark = scheme === 'dark';
    const luminous = (c) => c.reduce((a, b) => a + b, 0) / 3 > 128;
    assert.equal(luminous(drawing.background), !dark);
    // Every control in the scheme's colours, unticked ones too: the commonest colour of each is
    // light in the light scheme and dark in the dark one.
    await page.locator('input[name="distribution"]').nth(1).check(); // t shows Corr.C.
    for (const control of ['input[name="distribution"][value="normal"]', 'input[name="distribution"]:checked',
                           '.correlation input', '#threshold', '#ok']) {
      const [[commonest]] = Object.entries(await pixels(page, control)).sort((a, b) => b[1] - a[1]);
      assert.equal(luminous(rgb(commonest)), !dark, `${control}: ${commonest}`);
    }
    await context.close();
  });
}

test('forced colours: the drawing takes the system colours and stays legible', async (t) => {
  for (const scheme of ['light', 'dark']) {
    const opened = await calculated(t, { forcedColors: 'active', colorScheme: scheme });
    if (!opened) return;
    const { page, context } = opened;
    assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true, 'forced colours on');
    const counts = await pixels(page, '#drawing');
    const sorted = Object.entries(counts).sort((a, b) => b[1] - a[1]).map(([k]) => rgb(k));
    const background = sorted[0];
    const strongest = Math.max(...sorted.slice(1, 6).map((c) => contrast(c, background)));
    assert.ok(strongest >= 4.5, `${scheme}: ${JSON.stringify(sorted.slice(0, 6))}`);
    await context.close();
  }
});

describe('no sideways scrolling and targets of 24 px', () => {
  const screens = {
    'a phone 360 px wide': { viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    '200 % zoom of a 1280 px window': { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 },
    '320 px (400 % of 1280)': { viewport: { width: 320, height: 256 }, deviceScaleFactor: 4 },
  };
  for (const [name, options] of Object.entries(screens)) {
    test(name, async (t) => {
      const opened = await calculated(t, options);
      if (!opened) return;
      const { page, context } = opened;
      await page.locator('input[name="distribution"]').nth(1).check(); // t shows the check box too
      const sizes = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth,
        client: document.documentElement.clientWidth,
        outside: [...document.querySelectorAll('main *')]
          .filter((e) => e.getClientRects().length > 0)
          .filter((e) => e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
          .map((e) => e.id || e.className || e.tagName),
        small: [...document.querySelectorAll('button, input')]
          .filter((e) => e.getClientRects().length > 0)
          .map((e) => [e.id || e.getAttribute('aria-label') || e.value, e.getBoundingClientRect()])
          .filter(([, r]) => r.width < 24 || r.height < 24)
          .map(([n, r]) => `${n} ${r.width}x${r.height}`),
      }));
      assert.ok(sizes.scroll <= sizes.client, JSON.stringify(sizes));
      assert.deepEqual(sizes.outside, []);
      assert.deepEqual(sizes.small, []);
      await context.close();
    });
  }
});

test('the drawing has one backing pixel per device pixel at every ratio', async (t) => {
  for (const ratio of [1, 1.25, 1.5, 2, 3]) {
    const opened = await calculated(t, { deviceScaleFactor: ratio });
    if (!opened) return;
    const { page, context } = opened;
    const [width, height, cssWidth, cssHeight] = await page.$eval('#drawing', (c) => {
      const r = c.getBoundingClientRect();
      return [c.width, c.height, r.width, r.height];
    });
    assert.equal(width, Math.round(cssWidth * ratio), `ratio ${ratio}`);
    assert.equal(height, Math.round(cssHeight * ratio), `ratio ${ratio}`);
    await context.close();
  }
});
