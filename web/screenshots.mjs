// Screenshots of the page as a student sees it, into build/web-shots/<engine>/: a phone 360 px
// wide and a laptop 1280 px wide, light and dark, at pixel ratios 1, 2 and 3, each after Enter on
// normal 0 1 at 1,96, t df 10 at 2,228, binomial 20 0,3 at 4 and normal 0 1 at 6, in a Danish
// browser.
//   node web/screenshots.mjs                        (after bash scripts/web.sh build; chromium)
//   ENGINE=firefox node web/screenshots.mjs
//   for s in 1 2 3; do GDK_SCALE=$s ENGINE=webkit node web/screenshots.mjs; done
// WebKit's driver sets no pixel ratio: GDK_SCALE gives its browser one, and the file names say
// the ratio the page had. Its window is no narrower than about 450 px, its screenshots the
// viewport alone.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { Unsupported, cannot, engineName, fill, launch, openPage, repo, startServer } from './page/tests/harness.mjs';

const out = join(repo, 'build', 'web-shots', engineName);
await mkdir(out, { recursive: true });
const server = await startServer();
const browser = await launch({ danish: true });

const screens = {
  phone: { viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true },
  laptop: { viewport: { width: 1280, height: 800 } },
};
const pictures = {
  'normal-1,96': { distribution: 'normal', fields: ['0', '1'], threshold: '1,96' },
  't-2,228': { distribution: 't', fields: ['10'], threshold: '2,228' },
  'binomial-4': { distribution: 'binomial', fields: ['20', '0,3'], threshold: '4' },
  'normal-6': { distribution: 'normal', fields: ['0', '1'], threshold: '6' },
};
const ratios = cannot('deviceScaleFactor') ? [null] : [1, 2, 3];
const possible = (options) => Object.fromEntries(Object.entries(options).filter(([key]) => !cannot(key)));

let count = 0;
for (const scheme of ['light', 'dark'])
  for (const [screen, options] of Object.entries(screens))
    for (const ratio of ratios) {
      const asked = possible({ ...options, colorScheme: scheme, ...(ratio ? { deviceScaleFactor: ratio } : {}) });
      // A browser whose window is wider than a phone shows its narrowest viewport.
      const { page, context } = await openPage(browser, server.url, asked).catch((error) => {
        if (!(error instanceof Unsupported)) throw error;
        return openPage(browser, server.url, { ...asked, viewport: { ...asked.viewport, width: 450 } });
      });
      const shown = await page.evaluate(() => window.devicePixelRatio);
      for (const [name, typed] of Object.entries(pictures)) {
        await fill(page, typed);
        await page.keyboard.press('Enter');
        await page.waitForTimeout(100);
        await page.screenshot({ path: join(out, `${screen}-${scheme}-r${shown}-${name}.png`), fullPage: true });
        count++;
      }
      await context.close();
    }
await browser.close();
await server.stop();
console.log(`${count} screenshots in ${out}`);
