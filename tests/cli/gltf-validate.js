// Runs the glTF validator's npm package over .glb files: prints every error and warning with its
// file, and exits 1 when any file has an error (warnings are shown, not failed on, unless the
// first argument is --no-warnings).
//
//     NODE_PATH=<node_modules> node gltf-validate.js [--no-warnings] a.glb b.glb
const validator = require('gltf-validator');
const fs = require('fs');

(async () => {
    let failed = false;
    let files = process.argv.slice(2);
    const noWarnings = files[0] === '--no-warnings';
    if (noWarnings) {
        files = files.slice(1);
    }
    for (const file of files) {
        const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)));
        for (const issue of report.issues.messages) {
            if (issue.severity <= 1) {
                console.log(`${file}: ${issue.severity === 0 ? 'error' : 'warning'} ${issue.code} at ${issue.pointer}: ${issue.message}`);
            }
        }
        console.log(`${file}: ${report.issues.numErrors} errors, ${report.issues.numWarnings} warnings`);
        failed = failed || report.issues.numErrors > 0 ||
            (noWarnings && report.issues.numWarnings > 0);
    }
    process.exit(failed ? 1 : 0);
})().catch((error) => {
    console.error(error);
    process.exit(2);
});
