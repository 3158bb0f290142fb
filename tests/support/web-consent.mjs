// A returning shopper for the browser tests: the page's stored preferences (its local storage)
// already hold this build's hash, the accepted privacy policy and the warning switched off, so
// the configurator comes up after the loading screen without asking.
//
//     import { returningShopper } from '../support/web-consent.mjs';
//     await context.addInitScript(...returningShopper(webFolder));   // or page.addInitScript
//
// The stored copy is only written where the page has none, so a test that changes preferences
// keeps them across a reload.
import fs from 'node:fs';
import path from 'node:path';

export const preferencesKey = 'zelvar:/persistent/preferences.json';

// The staged data beside the page's folder (build/<preset>/apps/zelvar → build/<preset>/data).
export function applicationHash(webFolder) {
    const file = path.join(webFolder, '..', '..', 'data', 'resources', 'ApplicationInfo.json');
    return Number(JSON.parse(fs.readFileSync(file, 'utf8'))._sHash);
}

export function returningShopper(webFolder) {
    const preferences = JSON.stringify({
        BrenvikApplicationHash: { int: applicationHash(webFolder) },
        AcceptedPrivacyPolicy: { int: 1 },
        DontShowWarningAgain: { int: 1 },
    });
    const seed = ([key, text]) => {
        try {
            if (window.localStorage.getItem(key) === null) {
                window.localStorage.setItem(key, text);
            }
        } catch (e) {
            // no storage for this frame: it asks for consent as on a first visit
        }
    };
    return [seed, [preferencesKey, preferences]];
}
