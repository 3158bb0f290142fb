// The photo on the web build's page at about 1920×1080 (the log takes a part of the height).in Debian's headless Chromium: from the click on
// "Take photo" to the browser's download of the JPEG, five times, with the median. The page is
// served from the build folder on 127.0.0.1; the shopper is a returning one (no consent screens).
//
//     node bench/web-screenshot.mjs NODE_MODULES CHROMIUM build/web/apps/zelvar
import { createRequire } from 'node:module';
import path from 'node:path';
import { returningShopper } from '../tests/support/web-consent.mjs';
import { pageServer } from '../tests/support/web-page-server.mjs';
import { byPath, click, find } from '../tests/support/web-ui.mjs';

const [modules, chromiumPath, webFolder] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');

const server = pageServer(webFolder);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const browser = await chromium.launch({ executablePath: chromiumPath, headless: true,
    args: ['--enable-unsafe-swiftshader', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'] });
try {
    const context = await browser.newContext({ viewport: { width: 1920, height: 1500 },
        deviceScaleFactor: 1, acceptDownloads: true, locale: 'en-GB' });
    await context.addInitScript(...returningShopper(webFolder));
    const tab = await context.newPage();
    await tab.goto(`http://127.0.0.1:${server.address().port}/index.html?article=TableArvelund`);
    await tab.waitForFunction(() => window.Module && Module.zelvarView &&
        Module.zelvarView.frames >= 10, null, { timeout: 240000, polling: 100 });
    // The page gives the canvas the window's width and all but the log's height: about 1920×1080 (the log takes a part of the height).
    const photo = await find(tab, 'the photo button', byPath('ShareRow/PhotoButton'));
    const times = [];
    for (let i = 0; i < 5; ++i) {
        await tab.waitForTimeout(1500); // the flash of the last one is over
        const downloaded = tab.waitForEvent('download', { timeout: 60000 });
        const start = Date.now();
        await click(tab, photo);
        await downloaded;
        times.push(Date.now() - start);
    }
    const canvas = await tab.evaluate(() => `${Module.canvas.width}x${Module.canvas.height}`);
    // The page's frame time meanwhile: the photo waits for two frames (hide the menus, capture).
    const frames0 = await tab.evaluate(() => Module.zelvarView.frames);
    await tab.waitForTimeout(3000);
    const frameMs = 3000 / ((await tab.evaluate(() => Module.zelvarView.frames)) - frames0);
    console.log(`frame time ${frameMs.toFixed(0)} ms`);
    times.sort((a, b) => a - b);
    console.log(`web photo at ${canvas}: click to download ${times.join(', ')} ms; ` +
        `median ${times[2]} ms`);
} finally {
    await browser.close();
    server.close();
}
