// A shopper on the web build's page in Debian's headless Chromium, clicking what a shopper clicks
// (found through the page's UI snapshot, Module.zelvarUi): a browser set to German meets the
// privacy consent in German and accepts it, the loading screen gives way to the configurator in
// German; the catalogue opens and the sofa is chosen; switching to English changes the texts;
// the option panels open with the sofa's versions and the price in euros; the two-seat version
// and then a leather cover (which brings walnut legs) are chosen, each changing the price to the
// article's own figure and the 3D view's pixels; the wheel scrolls the option panels; switching
// back to German changes the texts and keeps the configuration and its price; after a reload only
// the warning is shown again, not the privacy policy. Every wait is for an effect (a text, a price, a frame, pixels).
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

// Waits until an entry matches, a press at its centre reaches it and it stays where it is from one
// frame to the next (a card that slides or a list that scrolls has come to rest), and returns it.
async function settled(tab, what, match) {
    const until = Date.now() + 120000;
    let last = null;
    for (;;) {
        const found = (await snapshot(tab)).find(match);
        if (found && found.clickable && last && ['x', 'y', 'w', 'h'].every((k) => found[k] === last[k])) {
            return found;
        }
        last = found && found.clickable ? found : null;
        if (Date.now() > until) {
            throw new Error(`nothing on screen is ${what} and at rest` +
                (found ? ` (last seen ${JSON.stringify(found)})` : ''));
        }
    }
}

// Scrolls the option panels with the wheel until the matching entry is where a press reaches it,
// and returns it at rest. Every turn of the wheel must move the panels.
async function reveal(tab, what, match) {
    const inPanels = (e) => e.button && e.clickable && e.path.includes('/PanelColumn/');
    for (let turn = 0; ; ++turn) {
        await find(tab, what, match); // the panels may still be building it
        const snap = await snapshot(tab);
        const found = snap.find(match);
        if (found && found.clickable) {
            return settled(tab, what, match);
        }
        const anchor = snap.find(inPanels);
        if (!found || !anchor || turn >= 12) {
            throw new Error(`${what} is not in the option panels` +
                (found ? ` where the wheel brings it (${JSON.stringify(found)})` : ''));
        }
        const box = await tab.locator('canvas').boundingBox();
        await tab.mouse.move(box.x + anchor.x + anchor.w / 2, box.y + anchor.y + anchor.h / 2);
        await tab.mouse.wheel(0, found.y > anchor.y ? 100 : -100);
        await until(tab, `the wheel scrolls the option panels towards ${what}`,
            (later) => later.find((e) => e.path === anchor.path)?.y, (y) => y !== anchor.y);
    }
}

// Waits until the value read from the snapshot satisfies the check; returns the last value.
async function until(tab, what, read, check) {
    const end = Date.now() + 60000;
    for (;;) {
        const value = read(await snapshot(tab));
        if (check(value)) {
            return value;
        }
        if (Date.now() > end) {
            fail(`${what} (still ${JSON.stringify(value)})`);
            return value;
        }
    }
}

// The canvas's pixels as the page shows them, read in an animation frame.
async function canvasPixels(tab) {
    return tab.evaluate(async () => {
        await new Promise((resolve) => requestAnimationFrame(() => resolve()));
        const canvas = new OffscreenCanvas(Module.canvas.width, Module.canvas.height);
        const context2d = canvas.getContext('2d');
        context2d.drawImage(Module.canvas, 0, 0);
        return { width: canvas.width, height: canvas.height,
            data: Array.from(context2d.getImageData(0, 0, canvas.width, canvas.height).data) };
    });
}

// The share of pixels inside the box (canvas pixels, top left origin) that changed clearly.
function changedShare(before, after, box) {
    let changed = 0;
    let all = 0;
    for (let y = box.y; y < box.y + box.h; y += 2) {
        for (let x = box.x; x < box.x + box.w; x += 2) {
            const i = (y * before.width + x) * 4;
            const d = Math.abs(before.data[i] - after.data[i]) +
                Math.abs(before.data[i + 1] - after.data[i + 1]) +
                Math.abs(before.data[i + 2] - after.data[i + 2]);
            changed += d > 30 ? 1 : 0;
            ++all;
        }
    }
    return changed / all;
}

// Waits until the 3D view beside the card has changed from the pixels before.
async function viewChanges(tab, what, before, box) {
    const end = Date.now() + 60000;
    for (;;) {
        const share = changedShare(before, await canvasPixels(tab), box);
        if (share > 0.02) {
            return;
        }
        if (Date.now() > end) {
            fail(`${what}: the 3D view did not change (${(share * 100).toFixed(2)} % of its pixels)`);
            return;
        }
    }
}

const digits = (text) => (text ?? '').replace(/[^0-9]/g, '');

async function texts(tab) {
    return (await snapshot(tab)).filter((e) => e.text).map((e) => e.text);
}

async function click(tab, entry) {
    const box = await tab.locator('canvas').boundingBox();
    await tab.mouse.click(box.x + entry.x + entry.w / 2, box.y + entry.y + entry.h / 2);
}

const byPath = (suffix) => (e) => e.path.endsWith(suffix);

// Presses the warning's button until the configurator is up: pressed again while the page has
// not moved on (a press that came while the screen was still changing on a slow machine).
async function acceptWarning(tab) {
    for (let attempt = 0; ; ++attempt) {
        const warning = (await snapshot(tab)).find(byPath('Warning/Card/AcceptWarning'));
        if (warning) {
            await click(tab, warning);
        }
        const shown = await tab.waitForFunction(() => Module.zelvarView && Module.zelvarView.article &&
            Module.zelvarView.frames >= 2, null, { timeout: 30000, polling: 100 }).then(() => true, () => false);
        if (shown) {
            return;
        }
        if (attempt >= 6) {
            throw new Error('the configurator did not come up after the warning was accepted');
        }
    }
}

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
        await acceptWarning(tab);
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
        // The camera's glide to the sofa has ended: the orbit stays put from one frame to the next.
        await tab.waitForFunction(() => {
            const view = Module.zelvarView;
            const pose = view && view.orbit && `${view.frames}:${view.orbit.azimuth},${view.orbit.elevation},${view.orbit.distance}`;
            const [frames, last] = (window.shopperPose || '').split(':');
            window.shopperPose = pose;
            return pose && view.frames > Number(frames) && pose.split(':')[1] === last;
        }, null, { timeout: timeoutMs, polling: 100 });
        const priceOf = async () => (await snapshot(tab)).find(byPath('Card/Header/Texts/Price'))?.text;

        // English.
        await click(tab, await find(tab, 'the language button', byPath('TopBar/LanguageButton')));
        await click(tab, await find(tab, 'English in the language list', (e) => (e.text === 'English' || e.text === 'en') &&
            e.path.includes('LanguageMenu')));
        await until(tab, 'the texts switch to English', (snap) => snap.filter((e) => e.text).map((e) => e.text),
            (list) => list.includes('Catalogue') && !list.includes('Katalog'));

        // The option panels open with the Configure button; the card slides up.
        await click(tab, await find(tab, 'the Configure button', (e) => e.button &&
            e.path.endsWith('ConfigureButton')));
        const isTwoSeat = (e) => e.button && e.interactable && e.name.startsWith('Entry') &&
            e.name.endsWith('_1402_menu_item');
        const twoSeat = await settled(tab, 'the two-seat version in the versions panel', isTwoSeat);
        const price = await priceOf();
        if (!price || !price.includes('€')) {
            fail(`no price in euros on the main panel (${price})`);
        }
        // The article's own figures: 2490 for the three-seat sofa in its default options, 1890
        // for the two-seat one, 690 more for a leather and 120 for the walnut legs that
        // leather asks for. The text's format (separators, decimals) stays the same.
        if (!digits(price).startsWith('2490')) {
            fail(`the three-seat sofa's price is not 2490 € (${price})`);
        }
        const priceText = (snap) => snap.find(byPath('Card/Header/Texts/Price'))?.text;
        // The 3D view beside the card and below the bar, in canvas pixels.
        const ratio = await tab.evaluate(() => window.devicePixelRatio || 1);
        const configure = (await snapshot(tab)).find((e) => e.path.endsWith('ConfigureButton'));
        const cardRight = configure.x + configure.w + 20; // the button keeps 20 to the card's edge
        const viewBox = { x: Math.round((cardRight + 8) * ratio),
            y: Math.round(60 * ratio), w: 0, h: 0 };
        const canvasSize = await tab.evaluate(() => [Module.canvas.width, Module.canvas.height]);
        viewBox.w = canvasSize[0] - viewBox.x - Math.round(8 * ratio);
        viewBox.h = canvasSize[1] - viewBox.y - Math.round(60 * ratio);

        // The two-seat version: its price, and the view shows the shorter sofa.
        let before = await canvasPixels(tab);
        await click(tab, twoSeat);
        const twoSeatPrice = await until(tab, 'the two-seat version\'s price is 1890 €', priceText,
            (text) => digits(text) === digits(price).replace('2490', '1890'));
        await viewChanges(tab, 'the two-seat version', before, viewBox);

        // A fabric: the cover's leathers, then the black leather's swatch, both further down the
        // panels: the wheel over the panels brings them up. (Opening the leathers may already
        // choose the first of them; black is the second.)
        before = await canvasPixels(tab);
        const isLeather = (e) => e.button && e.interactable && e.name.startsWith('Entry') &&
            e.name.endsWith(':_1402_menu:_matCover_menu:_Leather_menu_item');
        await click(tab, await reveal(tab, 'the leathers of the two-seat sofa\'s cover', isLeather));
        const isBlack = (e) => e.button && e.interactable && e.name.startsWith('Swatch') &&
            e.name.includes(':_1402_menu:_matCover_menu:_Leather_menu:_Black_menu_item');
        await click(tab, await reveal(tab, 'the black leather swatch', isBlack));
        // Oak legs are not offered with a leather cover: the legs become walnut (120 €).
        const leatherPrice = await until(tab,
            'the price with black leather and walnut legs is 1890 € + 690 € + 120 €', priceText,
            (text) => digits(text) === digits(price).replace('2490', '2700'));
        await viewChanges(tab, 'the black leather', before, viewBox);

        // German again: the texts change, the configuration and its price stay.
        await click(tab, await find(tab, 'the language button', byPath('TopBar/LanguageButton')));
        await click(tab, await find(tab, 'German in the language list', (e) =>
            (e.text === 'Deutsch' || e.text === 'de') && e.path.includes('LanguageMenu')));
        await until(tab, 'the texts switch to German', (snap) => snap.filter((e) => e.text).map((e) => e.text),
            (list) => list.includes('Katalog') && !list.includes('Catalogue'));
        await until(tab, 'the configured price stays after the language switch', priceText,
            (text) => digits(text) === digits(leatherPrice));
        if (digits(twoSeatPrice) === digits(leatherPrice)) {
            fail('the leather cover did not change the price');
        }

        // A reload: the accepted policy is remembered, only the warning (not switched off) is
        // shown again.
        await tab.reload({ waitUntil: 'domcontentloaded' });
        const again = await find(tab, 'the warning after a reload', byPath('Warning/Card/AcceptWarning'));
        if ((await snapshot(tab)).find((e) => e.path.endsWith('PrivacyPolicy/Card/AcceptPolicy') &&
            e.interactable)) {
            fail('the privacy policy was asked again after a reload');
        }
        if (!again) {
            fail('no warning after a reload');
        }
        await acceptWarning(tab);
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
