// A web test suite under node as ctest sees it: one test per case, like gtest_discover_tests gives
// natively, while node starts the suite only once (starting node and the module for every case
// would cost more than the cases).
//
//   node web-suite.js list SUITE.js CTEST_FILE RESULTS LABEL CMAKE
//       (at build time) lists the suite's cases and writes CTEST_FILE: one test per case, named
//       as natively, that reports the case from RESULTS (CMAKE -P web-case.cmake) once the
//       fixture LABEL ran the suite
//   node web-suite.js run SUITE.js RESULTS
//       (the fixture's setup test) runs every case in one go and keeps each case's output,
//       gtest's own lines from "[ RUN      ]" to its verdict, in RESULTS/<case>.txt
//
// The suite is started with the same node and node options as this script.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

function fail(message) {
    console.error(`web-suite: ${message}`);
    process.exit(1);
}

function runSuite(suite, args, options) {
    return childProcess.spawnSync(
        process.execPath, [...process.execArgv, suite, '--gtest_color=no', ...args], options);
}

// A case's result file: '/' (between prefix, suite, test and parameter) is no file name character.
function resultFile(results, name) {
    return path.join(results, name.replace(/\//g, '~') + '.txt');
}

// CMake's bracket argument, so no character of a name or path needs escaping.
function bracket(text) {
    let equals = '=';
    while (text.includes(`]${equals}]`)) {
        equals += '=';
    }
    return `[${equals}[${text}]${equals}]`;
}

// The test names gtest_discover_tests gives with NO_PRETTY_VALUES: "Prefix/Suite.Test/Param",
// "Suite.Test<Type>" for typed suites, without a DISABLED_ prefix.
function listCases(output) {
    const cases = [];
    let suite = null;
    let shownSuite = null;
    let typeParam = null;
    for (const line of output.split('\n')) {
        if (line.trim() === '') {
            continue;
        }
        if (!line.startsWith('  ')) {
            suite = line.replace(/\.( *#.*)?$/, '');
            typeParam = null;
            shownSuite = suite;
            const typed = line.match(/# *TypeParam = (.*)$/);
            if (typed) {
                typeParam = typed[1];
                shownSuite = line.replace(/\/.*/, '');
            }
            shownSuite = shownSuite.replace(/^DISABLED_/, '');
            continue;
        }
        const test = line.trim().replace(/ +#.*$/, '');
        const shownTest = test.replace(/^DISABLED_/, '');
        cases.push({
            name: `${suite}.${test}`,
            shown: `${shownSuite}.${shownTest}` + (typeParam === null ? '' : `<${typeParam}>`),
            disabled: suite.startsWith('DISABLED_') || test.startsWith('DISABLED_'),
        });
    }
    return cases;
}

function list([suite, ctestFile, results, label, cmake]) {
    if (!suite || !ctestFile || !results || !label || !cmake) {
        fail('usage: web-suite.js list SUITE.js CTEST_FILE RESULTS LABEL CMAKE');
    }
    const listed = runSuite(suite, ['--gtest_list_tests'], {encoding: 'utf8'});
    if (listed.error || listed.status !== 0) {
        fail(`listing the cases of ${suite} failed (${listed.error || `exit ${listed.status}`}):\n` +
             `${listed.stdout || ''}${listed.stderr || ''}`);
    }
    const reader = path.join(__dirname, 'web-case.cmake');
    const log = path.join(results, 'suite.log');
    const lines = [];
    for (const c of listCases(listed.stdout)) {
        const name = bracket(c.shown);
        lines.push(`add_test(${name} ${bracket(cmake)} ` +
                   `${bracket(`-DCASE=${c.name}`)} ${bracket(`-DRESULT=${resultFile(results, c.name)}`)} ` +
                   `${bracket(`-DLOG=${log}`)} -P ${bracket(reader)})`);
        lines.push(`set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${bracket(label)} ` +
                   `LABELS ${bracket(label)} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]` +
                   (c.disabled ? ' DISABLED TRUE' : '') + ')');
    }
    fs.writeFileSync(ctestFile, lines.join('\n') + '\n');
}

function run([suite, results]) {
    if (!suite || !results) {
        fail('usage: web-suite.js run SUITE.js RESULTS');
    }
    fs.rmSync(results, {recursive: true, force: true});
    fs.mkdirSync(results, {recursive: true});
    const logFile = path.join(results, 'suite.log');
    // One file for both streams keeps the lines in the order the suite wrote them.
    const fd = fs.openSync(logFile, 'w');
    const started = Date.now();
    const ran = runSuite(suite, [], {stdio: ['ignore', fd, fd], timeout: 840 * 1000});
    fs.closeSync(fd);
    if (ran.error) {
        fail(`could not run ${suite}: ${ran.error.message}`);
    }
    const ending = ran.signal ? `signal ${ran.signal}` : `exit status ${ran.status}`;

    const counts = {OK: 0, FAILED: 0, SKIPPED: 0};
    const verdict = /^\[ {2}(?:FAILED|SKIPPED) {1,2}\] ([^ ,]+)|^\[ {7}OK \] ([^ ,]+)/;
    let current = null;
    let output = [];
    let finished = false;
    for (const line of fs.readFileSync(logFile, 'utf8').split('\n')) {
        if (line.startsWith('[ RUN      ] ')) {
            current = line.slice(13).trim();
            output = [line];
            continue;
        }
        if (/^\[==========\] \d+ tests? from .* ran\./.test(line)) {
            finished = true;
        }
        if (current === null) {
            continue;
        }
        output.push(line);
        const match = line.match(verdict);
        if (match && (match[1] || match[2]) === current) {
            counts[line.slice(1, 11).trim()] += 1;
            fs.writeFileSync(resultFile(results, current), output.join('\n') + '\n');
            current = null;
        }
    }
    if (current !== null) {
        output.push(`web-suite: the suite stopped during this case (${ending})`);
        fs.writeFileSync(resultFile(results, current), output.join('\n') + '\n');
        counts.FAILED += 1;
    }
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    console.log(`${path.basename(suite)}: ${counts.OK} passed, ${counts.FAILED} failed, ` +
                `${counts.SKIPPED} skipped in ${seconds} s (${ending}); output in ${logFile}`);
    // A case that failed, or stopped the suite, reports itself (and those it kept from running
    // report no result). A suite that went wrong with no failed case to show it fails here, and
    // ctest then runs none of its cases.
    if (!(finished && ran.status === 0) && counts.FAILED === 0) {
        fail(`${suite} did not end as gtest does (${ending}); its output ends with:\n` +
             fs.readFileSync(logFile, 'utf8').split('\n').slice(-30).join('\n'));
    }
}

const [mode, ...args] = process.argv.slice(2);
if (mode === 'list') {
    list(args);
} else if (mode === 'run') {
    run(args);
} else {
    fail('usage: web-suite.js list|run ...');
}
