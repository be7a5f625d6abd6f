// The page API's package as a front end gets it: what `npm pack` puts in it, its version, the
// events it names and the names it exports.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const folder = path.join(root, 'packages', 'page-api');
const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'package.json'), 'utf8'));
const declarationFile = path.join(folder, manifest.types);
const ts = require(path.join(process.env.TYPESCRIPT_TOOLS, 'node_modules', 'typescript'));

test('the package carries the application version and no dependencies', () => {
  const config = JSON.parse(fs.readFileSync(path.join(root, 'config', 'solvane.conf.json'), 'utf8'));
  assert.equal(manifest.version, config.version);
  assert.equal(manifest.types, 'index.d.ts');
  assert.equal(manifest.exports['.'].types, './index.d.ts');
  for (const kind of ['dependencies', 'peerDependencies', 'optionalDependencies', 'bundleDependencies'])
    assert.equal(manifest[kind], undefined, kind);
});

test('a pack holds the declarations, the manifest and the readme', () => {
  const [packed] = JSON.parse(execFileSync('npm', ['pack', '--dry-run', '--json', folder],
    { cwd: folder, encoding: 'utf8' }));
  assert.deepEqual(packed.files.map((file) => file.path).sort(),
    ['README.md', 'index.d.ts', 'package.json']);
});

function program(files, lib) {
  return ts.createProgram(files, { noEmit: true, strict: true, lib: lib, types: [] });
}

test('the event map names every event the platform emits', () => {
  const header = fs.readFileSync(path.join(root, 'hull', 'src', 'include', 'hull', 'platform_events.h'), 'utf8');
  const emitted = [...header.matchAll(/"(hull:\/\/[a-z-]+)"/g)].map((match) => match[1]).sort();
  assert.ok(emitted.length > 0);
  const compiled = program([declarationFile], ['lib.es2020.d.ts', 'lib.dom.d.ts']);
  const checker = compiled.getTypeChecker();
  const module = checker.getSymbolAtLocation(compiled.getSourceFile(declarationFile));
  const map = checker.getExportsOfModule(module).find((symbol) => symbol.name === 'HullEventMap');
  const names = checker.getPropertiesOfType(checker.getDeclaredTypeOfSymbol(map)).map((p) => p.name);
  assert.deepEqual(names.sort(), emitted);
});

test('no exported name shadows a global of the browser or the language', () => {
  const lib = ['lib.es2020.d.ts', 'lib.dom.d.ts', 'lib.dom.iterable.d.ts'];
  const compiled = program([declarationFile], lib);
  const checker = compiled.getTypeChecker();
  const source = compiled.getSourceFile(declarationFile);
  const exported = checker.getExportsOfModule(checker.getSymbolAtLocation(source)).map((s) => s.name);
  assert.ok(exported.includes('Hull'));
  // The globals as a module with no declarations of its own sees them.
  const globals = new Set();
  const host = ts.createCompilerHost({});
  const bare = ts.createProgram({
    rootNames: ['globals.ts'], options: { noEmit: true, lib: lib, types: [] },
    host: Object.assign({}, host, {
      getSourceFile: (name, version) => name === 'globals.ts'
        ? ts.createSourceFile(name, 'export {};\n', version) : host.getSourceFile(name, version),
      fileExists: (name) => name === 'globals.ts' || host.fileExists(name),
    }),
  });
  const scope = bare.getSourceFile('globals.ts');
  for (const symbol of bare.getTypeChecker().getSymbolsInScope(scope, ts.SymbolFlags.Type | ts.SymbolFlags.Value))
    globals.add(symbol.name);
  assert.ok(globals.has('EventTarget') && globals.has('Window'));
  assert.deepEqual(exported.filter((name) => globals.has(name)), []);
});
