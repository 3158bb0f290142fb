// The configurator's UI on the web build's page as a browser test sees it: the page's UI
// snapshot (Module.zelvarUi: every text and button with its rectangle in page units), waiting for
// an entry, and a real mouse click on one.
//
//     const entry = await find(tab, 'the photo button', byPath('ShareRow/PhotoButton'));
//     await click(tab, entry);

// What the UI shows now: [{name, path, text, x, y, w, h, button, interactable}].
export async function snapshot(tab) {
    await tab.evaluate(() => {
        Module.zelvarUi = null;
        Module.zelvarUiWanted = true;
    });
    await tab.waitForFunction(() => Module.zelvarUi, null, { timeout: 30000, polling: 50 });
    return tab.evaluate(() => Module.zelvarUi);
}

// Waits (up to two minutes) until an entry matches, and returns it.
export async function find(tab, what, match) {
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

// A click in the middle of the entry, on the page's canvas.
export async function click(tab, entry) {
    const box = await tab.locator('canvas').boundingBox();
    await tab.mouse.click(box.x + entry.x + entry.w / 2, box.y + entry.y + entry.h / 2);
}

export const byPath = (suffix) => (e) => e.path.endsWith(suffix);
