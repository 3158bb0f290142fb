// From a click on a colour swatch to the frame that shows it, on the web build's page in Debian's
// headless Chromium: the table's card swatches pressed one after another; for each, the page's
// frames and milliseconds from the mouse's release to the "change" event, which the page hears at
// the end of the frame that applied the option (and drew it). The page is served from the build
// folder on 127.0.0.1; the shopper is a returning one.
//
//     node bench/web-swatch-click.mjs NODE_MODULES CHROMIUM build/web/apps/zelvar
import { createRequire } from 'node:module';
import path from 'node:path';
import { returningShopper } from '../tests/support/web-consent.mjs';
import { pageServer } from '../tests/support/web-page-server.mjs';
import { byPath, find } from '../tests/support/web-ui.mjs';

const [modules, chromiumPath, webFolder] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');

const server = pageServer(webFolder);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
    args: ['--enable-unsafe-swiftshader', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'] });
try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 1000 },
        deviceScaleFactor: 1, locale: 'en-GB' });
    await context.addInitScript(...returningShopper(webFolder));
    const tab = await context.newPage();
    await tab.goto(`http://127.0.0.1:${server.address().port}/index.html?article=TableArvelund`);
    await tab.waitForFunction(() => window.Module && Module.zelvarView &&
        Module.zelvarView.frames >= 10 && window.zelvar, null, { timeout: 240000, polling: 100 });
    await tab.evaluate(() => {
        window.changes = [];
        zelvar.addEventListener('change', () => changes.push({ at: performance.now(),
            frame: Module.zelvarView.frames }));
    });
    const rows = [];
    for (const option of ['ASH', 'WAL', 'BLK', 'OAK', 'ASH', 'WAL', 'BLK']) {
        const swatch = await find(tab, `the ${option} swatch`, (e) =>
            byPath(`matTop/Swatches/matTop_${option}`)(e) && e.clickable !== false);
        const box = await tab.locator('canvas').boundingBox();
        await tab.mouse.move(box.x + swatch.x + swatch.w / 2, box.y + swatch.y + swatch.h / 2);
        await tab.waitForTimeout(300);
        await tab.mouse.down();
        await tab.waitForTimeout(100);
        const before = await tab.evaluate(() => changes.length);
        const released = await tab.evaluate(() => ({ at: performance.now(), frame: Module.zelvarView.frames }));
        await tab.mouse.up();
        await tab.waitForFunction((n) => changes.length > n, before, { timeout: 30000, polling: 10 });
        const change = await tab.evaluate((n) => changes[n], before);
        rows.push({ option, frames: change.frame - released.frame, ms: change.at - released.at });
        await tab.waitForTimeout(500);
    }
    const frames0 = await tab.evaluate(() => Module.zelvarView.frames);
    await tab.waitForTimeout(3000);
    const frameMs = 3000 / ((await tab.evaluate(() => Module.zelvarView.frames)) - frames0);
    const sorted = (values) => [...values].sort((a, b) => a - b);
    const median = (values) => sorted(values)[Math.floor(values.length / 2)];
    for (const row of rows) {
        console.log(`matTop/${row.option}: ${row.frames} frame(s), ${row.ms.toFixed(0)} ms`);
    }
    console.log(`median ${median(rows.map((r) => r.frames))} frame(s), ` +
        `${median(rows.map((r) => r.ms)).toFixed(0)} ms; frame time ${frameMs.toFixed(0)} ms`);
} finally {
    await browser.close();
    server.close();
}
