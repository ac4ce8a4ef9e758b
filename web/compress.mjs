// Writes the pre-compressed copies of the built site's text and code beside them: FILE.br
// (brotli, its best quality) and FILE.gz (gzip -9), which a server hands out with
// "Content-Encoding" to a browser that takes them (serve.mjs does; README, "Publishing the web
// game"). Pictures and sounds are compressed already and get none. Run after every build:
//
//   node web/compress.mjs build/web/site
//
// A copy that would not be smaller is not written, and a stale one of a file that has changed is
// removed with it, so a server never hands out an old build's bytes.
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { readdirSync, readFileSync, rmSync, statSync, writeFileSync, renameSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const COMPRESSED_TYPES = ['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.svg', '.txt', '.css'];

export function compressSite(dir) {
  const written = [];
  for (const name of readdirSync(dir)) {
    const file = path.join(dir, name);
    if (!statSync(file).isFile() || !COMPRESSED_TYPES.includes(path.extname(name).toLowerCase())) continue;
    const bytes = readFileSync(file);
    const copies = {
      '.br': () => brotliCompressSync(bytes, {
        params: {
          [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
          [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        },
      }),
      '.gz': () => gzipSync(bytes, { level: 9 }),
    };
    for (const [suffix, compress] of Object.entries(copies)) {
      const target = file + suffix;
      rmSync(target, { force: true });
      const packed = compress();
      if (packed.length >= bytes.length) continue;
      // Written beside and renamed: a server never reads half a file.
      writeFileSync(target + '.part', packed);
      renameSync(target + '.part', target);
      written.push({ name: name + suffix, bytes: packed.length, of: bytes.length });
    }
  }
  return written;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node compress.mjs SITE_FOLDER');
    process.exit(2);
  }
  let total = 0;
  for (const w of compressSite(dir)) if (w.name.endsWith('.br')) total += w.bytes;
  console.log(`compressed ${dir}: ${Math.round(total / 1024)} KB of brotli`);
}
