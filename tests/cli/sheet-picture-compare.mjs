// Compares the picture taken out of a product sheet (pdfimages' PPM) with a screenshot (PNG, drawn
// over white as the sheet draws it). Prints the mean difference per channel and the share of
// pixels that differ by more than 24 in some channel, as JSON; exits 2 when the files cannot be
// read or differ in size.
//
//     node sheet-picture-compare.mjs SHEET.ppm SCREENSHOT.png
import fs from 'node:fs';
import zlib from 'node:zlib';

function fail(message) {
    console.error(`sheet-picture-compare: ${message}`);
    process.exit(2);
}

// Binary PPM (P6, maxval 255): { width, height, rgb }.
function readPpm(file) {
    const bytes = fs.readFileSync(file);
    let offset = 0;
    const fields = [];
    while (fields.length < 4) {
        while (/\s/.test(String.fromCharCode(bytes[offset]))) offset++;
        if (bytes[offset] === 0x23) { // a comment to the end of the line
            while (bytes[offset] !== 0x0a) offset++;
            continue;
        }
        let field = '';
        while (!/\s/.test(String.fromCharCode(bytes[offset]))) field += String.fromCharCode(bytes[offset++]);
        fields.push(field);
    }
    offset++; // the single blank after maxval
    if (fields[0] !== 'P6' || fields[3] !== '255') fail(`${file} is no 8-bit binary PPM`);
    const width = Number(fields[1]);
    const height = Number(fields[2]);
    return { width, height, rgb: bytes.subarray(offset, offset + width * height * 3) };
}

// 8-bit RGB or RGBA PNG without interlacing, drawn over white: { width, height, rgb }.
function readPng(file) {
    const bytes = fs.readFileSync(file);
    if (bytes.readUInt32BE(0) !== 0x89504e47) fail(`${file} is no PNG`);
    let offset = 8;
    let width = 0, height = 0, channels = 0;
    const data = [];
    while (offset < bytes.length) {
        const length = bytes.readUInt32BE(offset);
        const type = bytes.toString('latin1', offset + 4, offset + 8);
        const body = bytes.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) {
                fail(`${file}: only 8-bit RGB(A) PNGs without interlacing`);
            }
            channels = body[9] === 6 ? 4 : 3;
        } else if (type === 'IDAT') {
            data.push(body);
        }
        offset += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; x++) {
            const a = x >= channels ? pixels[y * stride + x - channels] : 0;
            const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
            const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
            let predictor = 0;
            if (filter === 1) predictor = a;
            else if (filter === 2) predictor = b;
            else if (filter === 3) predictor = (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            pixels[y * stride + x] = (line[x] + predictor) & 0xff;
        }
    }
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0; i < width * height; i++) {
        const alpha = channels === 4 ? pixels[i * 4 + 3] : 255;
        for (let k = 0; k < 3; k++) {
            const value = pixels[i * channels + k];
            rgb[i * 3 + k] = Math.floor((value * alpha + 255 * (255 - alpha) + 127) / 255);
        }
    }
    return { width, height, rgb };
}

const [sheetFile, screenshotFile] = process.argv.slice(2);
const sheet = readPpm(sheetFile);
const screenshot = readPng(screenshotFile);
if (sheet.width !== screenshot.width || sheet.height !== screenshot.height) {
    fail(`sizes differ: ${sheet.width}x${sheet.height} and ${screenshot.width}x${screenshot.height}`);
}
let total = 0;
let far = 0;
for (let i = 0; i < sheet.width * sheet.height; i++) {
    let worst = 0;
    for (let k = 0; k < 3; k++) {
        const difference = Math.abs(sheet.rgb[i * 3 + k] - screenshot.rgb[i * 3 + k]);
        total += difference;
        worst = Math.max(worst, difference);
    }
    if (worst > 24) far++;
}
const pixels = sheet.width * sheet.height;
console.log(JSON.stringify({ mean: total / (pixels * 3), farShare: far / pixels }));
