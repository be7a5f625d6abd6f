// One list of commands: the facilities' tables are the source, and the permission catalogue,
// the grants, the page object the page scripts build, its TypeScript declarations and the
// documentation's tables all agree with them.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { pageObject, declarations, documentedCalls } = require('./page_api.js');

const root = path.resolve(__dirname, '..', '..');
const declarationFile = path.join(root, 'packages', 'page-api', 'index.d.ts');
const scripts = [
  'hull/scripts/event.js', 'hull/scripts/global_interface.js', 'opener/scripts/global_opener.js',
].map((script) => path.join(root, script));

const tables = JSON.parse(execFileSync(process.env.COMMAND_TABLES, { encoding: 'utf8' }));
const has = (commands, facility, command) => (commands[facility] || []).includes(command);
const split = (key) => /^plugin:(\w+)\|(\w+)$/.exec(key).slice(1);

// Every command key each function of the page object sends.
async function pageKeys() {
  const keys = new Set();
  for (const used of Object.values((await pageObject(scripts)).calls))
    for (const key of used) keys.add(key);
  return keys;
}

test('every granted command is served and called by the page object', async () => {
  const keys = await pageKeys();
  for (const [facility, commands] of Object.entries(tables.granted)) {
    for (const command of commands) {
      const key = `plugin:${facility}|${command}`;
      assert.ok(has(tables.served, facility, command), `${key} is served`);
      assert.ok(keys.has(key), `${key} is called by the page object`);
    }
  }
});

// The documented table of commands that this or the other system refuses as meaningless there.
function documentedUnsupported(os) {
  const column = { linux: 1, windows: 2 }[os];
  const out = [];
  for (const line of fs.readFileSync(path.join(root, 'docs', 'page-api.md'), 'utf8').split('\n')) {
    const row = /^\| `(\w+)\\\|(\w+)` \| (\w+) \| (\w+) \|/.exec(line);
    if (row && row[1 + column + 1] === 'refused') out.push(`${row[1]}|${row[2]}`);
  }
  return out.sort();
}

test('every catalogued command is served, those without meaning here with their fixed refusal', () => {
  let catalogued = 0;
  let served = 0;
  for (const [facility, commands] of Object.entries(tables.catalogued)) {
    for (const command of commands) {
      catalogued += 1;
      if (has(tables.served, facility, command)) served += 1;
      else assert.ok(unserved.includes(facility), `${facility}|${command} is served`);
    }
  }
  const unsupported = [];
  for (const [facility, commands] of Object.entries(tables.unsupported))
    for (const command of commands) {
      assert.ok(has(tables.served, facility, command), `${facility}|${command}`);
      unsupported.push(`${facility}|${command}`);
    }
  unsupported.sort();
  assert.deepEqual(unsupported, documentedUnsupported(process.platform === 'win32' ? 'windows' : 'linux'));
  console.log(`${catalogued} catalogued, ${served} served (${unsupported.length} unsupported on this ` +
              `system, listed: ${unsupported.join(', ')})`);
});

test('the tables and the page object name only catalogued commands', async () => {
  for (const [facility, commands] of Object.entries(tables.served))
    for (const command of commands)
      assert.ok(has(tables.catalogued, facility, command), `${facility}|${command}`);
  for (const key of await pageKeys()) {
    const [facility, command] = split(key);
    assert.ok(has(tables.catalogued, facility, command), key);
  }
});

test('the declarations describe the page object, member by member', async () => {
  const built = await pageObject(scripts);
  const declared = declarations(declarationFile, process.env.TYPESCRIPT_TOOLS);
  assert.deepEqual(declared.members, built.members);
  for (const [name, properties] of Object.entries(built.shape)) {
    assert.ok(declared.shape[name], `${name} is declared`);
    assert.deepEqual(Object.keys(declared.shape[name]).sort(), Object.keys(properties).sort(), name);
    for (const [property, type] of Object.entries(properties)) {
      const expected = type === 'function' || type === 'object' ? type : 'value';
      assert.equal(declared.shape[name][property], expected, `${name}.${property}`);
    }
  }
});

test('the documentation names each call of the page object with the command it sends', async () => {
  const built = await pageObject(scripts);
  const documented = documentedCalls(path.join(root, 'docs', 'page-api.md'));
  const seen = new Set();
  for (const entry of documented) {
    const name = `${entry.member}.${entry.call}`;
    seen.add(name);
    const owner = name.slice(0, name.lastIndexOf('.'));
    const call = name.slice(name.lastIndexOf('.') + 1);
    assert.ok(built.shape[owner] && call in built.shape[owner], `${name} is a member of the page object`);
    if (!entry.command) continue;
    const sent = built.calls[name];
    assert.ok(sent && sent.length > 0, `${name} sends a command`);
    const [facility] = split(sent[0]);
    const key = entry.command.startsWith('plugin:') ? entry.command : `plugin:${facility}|${entry.command}`;
    assert.equal(sent[0], key, name);
  }
  // Every call that sends a command is documented, but for the calling window's copies of the
  // window's calls, which the text names together.
  for (const [name, sent] of Object.entries(built.calls)) {
    if (sent.length === 0 || copiedWindowCall(built, name)) continue;
    assert.ok(seen.has(name), `${name} is documented`);
  }
});

// `window.current.title` and the like: the window's calls for the calling window.
function copiedWindowCall(built, name) {
  const prefix = 'window.current.';
  return name.startsWith(prefix) && name.slice(prefix.length) in built.shape.window;
}

test('the documentation names every member of the page object, calls or not', async () => {
  const built = await pageObject(scripts);
  const documented = documentedCalls(path.join(root, 'docs', 'page-api.md'));
  assert.deepEqual([...documented.members].sort(), built.members);
  const seen = new Set(documented.map((entry) => `${entry.member}.${entry.call}`));
  for (const [owner, properties] of Object.entries(built.shape)) {
    for (const [property, type] of Object.entries(properties)) {
      const name = `${owner}.${property}`;
      if (type === 'object' || copiedWindowCall(built, name)) continue;
      assert.ok(seen.has(name), `${name} is documented`);
    }
  }
});

test('a call the grants refuse is documented as not granted', async () => {
  const built = await pageObject(scripts);
  const documented = documentedCalls(path.join(root, 'docs', 'page-api.md'));
  for (const [name, sent] of Object.entries(built.calls)) {
    for (const key of sent) {
      const [facility, command] = split(key);
      if (has(tables.granted, facility, command) || copiedWindowCall(built, name)) continue;
      const entry = documented.find((each) => `${each.member}.${each.call}` === name);
      assert.ok(entry && entry.answer.includes('not granted'), `${name} (${key})`);
    }
  }
});

test('a call the grants refuse says so in its declaration', async () => {
  const built = await pageObject(scripts);
  const declared = declarations(declarationFile, process.env.TYPESCRIPT_TOOLS);
  const expected = {};
  for (const [name, sent] of Object.entries(built.calls)) {
    for (const key of sent) {
      const [facility, command] = split(key);
      if (!has(tables.granted, facility, command))
        expected[name] = `Refused by this application's grants: rejects with "Command ${key} not allowed by ACL".`;
    }
  }
  // Both ways: no refused call without its remark, and no remark left on a call that works now.
  assert.deepEqual(declared.remarks, expected);
});
