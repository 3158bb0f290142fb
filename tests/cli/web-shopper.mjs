// A shopper on the web build's page in Debian's headless Chromium, clicking what a shopper clicks
// (found through the page's UI snapshot, Module.zelvarUi): a browser set to German meets the
// privacy consent in German and accepts it, the loading screen gives way to the configurator in
// German; the catalogue opens and the sofa is chosen; switching to English changes the texts;
// the option panels open with the sofa's versions and the price in euros; after a reload only
// the warning is shown again, not the privacy policy.
//
//     node web-shopper.mjs NODE_MODULES CHROMIUM WEB_FOLDER
import { createRequire } from 'node:module';
import path from 'node:path';
import { pageServer } from '../support/web-page-server.mjs';

const [modules, chromiumPath, webFolder] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const timeoutMs = 240000;

const server = pageServer(webFolder);

let failures = 0;
function fail(message) {
    console.log(`FAIL ${message}`);
    ++failures;
}

// What the UI shows now: [{name, path, text, x, y, w, h, button, interactable}] in page units.
async function snapshot(tab) {
    await tab.evaluate(() => {
        Module.zelvarUi = null;
        Module.zelvarUiWanted = true;
    });
    await tab.waitForFunction(() => Module.zelvarUi, null, { timeout: 30000, polling: 50 });
    return tab.evaluate(() => Module.zelvarUi);
}

// Waits until an entry matches, and returns it.
async function find(tab, what, match) {
    const until = Date.now() + 120000;
    for (;;) {
        const found = (await snapshot(tab)).find(match);
        if (found) {
            return found;
        }
        if (Date.now() > until) {
            throw new Error(`nothing on screen is ${what}`);
        }
        await tab.waitForTimeout(200);
    }
}

async function texts(tab) {
    return (await snapshot(tab)).filter((e) => e.text).map((e) => e.text);
}

async function click(tab, entry) {
    const box = await tab.locator('canvas').boundingBox();
    await tab.mouse.click(box.x + entry.x + entry.w / 2, box.y + entry.y + entry.h / 2);
}

const byPath = (suffix) => (e) => e.path.endsWith(suffix);

async function main() {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const base = `http://127.0.0.1:${server.address().port}`;
    const browser = await chromium.launch({
        executablePath: chromiumPath, headless: true, timeout: 60000,
        args: ['--enable-unsafe-swiftshader', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
            '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
    });
    try {
        const context = await browser.newContext({ viewport: { width: 1100, height: 760 },
            deviceScaleFactor: 1, locale: 'de-DE' });
        const tab = await context.newPage();
        const problems = [];
        tab.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
        await tab.goto(`${base}/index.html`, { waitUntil: 'domcontentloaded' });
        await tab.waitForFunction(() => window.Module && Module.canvas, null,
            { timeout: timeoutMs, polling: 100 });

        // The consent, in the browser's language.
        const accept = await find(tab, 'the policy\'s accept button', byPath('PrivacyPolicy/Card/AcceptPolicy'));
        const consentTexts = await texts(tab);
        if (!consentTexts.includes('Datenschutzerklärung')) {
            fail(`the consent is not in German: ${consentTexts.join(' | ')}`);
        }
        await click(tab, accept);
        // The warning's button; pressed again while the page has not moved on (a press that came
        // while the screen was still changing on a slow machine).
        for (let attempt = 0; ; ++attempt) {
            const warning = (await snapshot(tab)).find(byPath('Warning/Card/AcceptWarning'));
            if (warning) {
                await click(tab, warning);
            }
            const shown = await tab.waitForFunction(() => Module.zelvarView && Module.zelvarView.article &&
                Module.zelvarView.frames >= 2, null, { timeout: 30000, polling: 100 }).then(() => true, () => false);
            if (shown) {
                break;
            }
            if (attempt >= 6) {
                throw new Error('the configurator did not come up after the warning was accepted');
            }
        }
        const shownTexts = await texts(tab);
        if (!shownTexts.includes('Katalog') || !shownTexts.includes('Deutsch')) {
            fail(`the configurator is not in German: ${shownTexts.join(' | ')}`);
        }

        // The catalogue: the sofa.
        await click(tab, await find(tab, 'the catalogue button', byPath('TopBar/CatalogueButton')));
        const sofaName = await find(tab, 'the sofa\'s card', (e) => e.text?.startsWith('Tavnesby') &&
            e.path.includes('Catalogue/'));
        await click(tab, sofaName);
        await tab.waitForFunction(() => Module.zelvarView.article === 'SofaTavnesby', null,
            { timeout: timeoutMs, polling: 100 });
        await tab.waitForTimeout(1500); // the camera's glide to the sofa
        const priceOf = async () => (await snapshot(tab)).find(byPath('Card/Header/Texts/Price'))?.text;

        // English.
        await click(tab, await find(tab, 'the language button', byPath('TopBar/LanguageButton')));
        await click(tab, await find(tab, 'English in the language list', (e) => (e.text === 'English' || e.text === 'en') &&
            e.path.includes('LanguageMenu')));
        await tab.waitForTimeout(500);
        const english = await texts(tab);
        if (!english.includes('Catalogue') || english.includes('Katalog')) {
            fail(`the texts did not switch to English: ${english.join(' | ')}`);
        }

        // The option panels open with the Configure button.
        await click(tab, await find(tab, 'the Configure button', (e) => e.button &&
            e.path.endsWith('ConfigureButton')));
        await find(tab, 'the versions panel', (e) => e.button && e.interactable &&
            e.name.startsWith('Entry') && e.name.endsWith('_1402_menu_item'));
        const price = await priceOf();
        if (!price || !price.includes('€')) {
            fail(`no price in euros on the main panel (${price})`);
        }

        // A reload: the accepted policy is remembered, only the warning (not switched off) is
        // shown again.
        await tab.reload({ waitUntil: 'domcontentloaded' });
        const again = await find(tab, 'the warning after a reload', byPath('Warning/Card/AcceptWarning'));
        if ((await snapshot(tab)).find((e) => e.path.endsWith('PrivacyPolicy/Card/AcceptPolicy') &&
            e.interactable)) {
            fail('the privacy policy was asked again after a reload');
        }
        await click(tab, again);
        await tab.waitForFunction(() => Module.zelvarView && Module.zelvarView.article, null,
            { timeout: timeoutMs, polling: 100 });
        for (const problem of problems) {
            fail(problem);
        }
    } finally {
        await browser.close();
        server.close();
    }
}

main().then(() => {
    if (failures) {
        console.log(`${failures} failure(s)`);
        process.exit(1);
    }
    console.log('web shopper: all checks passed');
}, (error) => {
    console.log(`FAIL ${error.stack || error}`);
    process.exit(1);
});
