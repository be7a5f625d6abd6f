// Reads the page API three ways: the page object the page scripts build (by running them), the
// TypeScript declarations (through the TypeScript compiler) and the documentation's tables.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

// Runs the page scripts in order over a bridge that records the command keys it is asked for,
// then calls every function of `window.__HULL__` once. Answers every member's own property
// names with their types, and the keys each call used (and the keys of the function a call
// resolved to, such as an unlisten function).
async function pageObject(scriptPaths, os = 'linux') {
  let used = null;
  const window = {};
  window.window = window;
  window.__HULL_IPC__ = {
    os: os,
    invoke: function (key) {
      if (used) used.push(key);
      return Promise.resolve(null);
    },
    takeNativeMessages: function () { return true; },
  };
  const context = vm.createContext(window);
  for (const script of scriptPaths)
    vm.runInContext(fs.readFileSync(script, 'utf8'), context, { filename: script });

  const root = window.__HULL__;
  const shape = {};
  const calls = {};
  const visit = async function (object, name) {
    shape[name] = {};
    for (const property of Object.getOwnPropertyNames(object)) {
      const value = object[property];
      const member = name + '.' + property;
      shape[name][property] = typeof value;
      if (typeof value === 'object' && value !== null) {
        await visit(value, member);
      } else if (typeof value === 'function') {
        used = [];
        try {
          let answer = value.call(object, {}, function () {});
          answer = await answer;
          if (typeof answer === 'function') await answer();
        } catch (error) {
          // A call with arguments it does not expect still shows which key it sends.
        }
        calls[member] = used.filter((key) => typeof key === 'string');
        used = null;
      }
    }
  };
  for (const member of Object.getOwnPropertyNames(root)) await visit(root[member], member);
  return { members: Object.getOwnPropertyNames(root).sort(), shape: shape, calls: calls };
}

// The declared shape of `window.__HULL__`: every member's property names, nested objects
// under their dotted names, as the TypeScript compiler resolves them; and the `@remarks` of each
// declared property that has one, by its dotted name.
function declarations(declarationFile, typescriptFolder) {
  const ts = require(path.join(typescriptFolder, 'node_modules', 'typescript'));
  const program = ts.createProgram([declarationFile], { noEmit: true, strict: true });
  const checker = program.getTypeChecker();
  const source = program.getSourceFile(declarationFile);
  const hull = source.statements.find(
    (statement) => ts.isInterfaceDeclaration(statement) && statement.name.text === 'Hull');
  const shape = {};
  const remarks = {};
  const visit = function (type, name) {
    shape[name] = {};
    for (const property of checker.getPropertiesOfType(type)) {
      for (const tag of property.getJsDocTags(checker))
        if (tag.name === 'remarks') remarks[name + '.' + property.name] = ts.displayPartsToString(tag.text);
      const propertyType = checker.getTypeOfSymbol(property);
      const callable = propertyType.getCallSignatures().length > 0 ||
        (propertyType.isUnion() && propertyType.types.some((t) => t.getCallSignatures().length));
      const object = !callable && (propertyType.flags & ts.TypeFlags.Object) !== 0;
      shape[name][property.name] = callable ? 'function' : object ? 'object' : 'value';
      if (object) visit(propertyType, name + '.' + property.name);
    }
  };
  const members = checker.getPropertiesOfType(checker.getTypeAtLocation(hull.name));
  for (const member of members) visit(checker.getTypeOfSymbol(member), member.name);
  return { members: members.map((member) => member.name).sort(), shape: shape, remarks: remarks };
}

// The cells of a Markdown table row; `\|` is a bar inside a cell.
function cells(line) {
  const out = [];
  let cell = '';
  const text = line.trim().replace(/^\|/, '').replace(/\|$/, '');
  for (let i = 0; i < text.length; ++i) {
    if (text[i] === '\\' && text[i + 1] === '|') {
      cell += '|';
      ++i;
    } else if (text[i] === '|') {
      out.push(cell.trim());
      cell = '';
    } else {
      cell += text[i];
    }
  }
  out.push(cell.trim());
  return out;
}

// The code spans of a cell, in order.
function codeSpans(cell) {
  const out = [];
  for (let at = cell.indexOf('`'); at !== -1; at = cell.indexOf('`', at)) {
    const end = cell.indexOf('`', at + 1);
    if (end === -1) break;
    out.push(cell.slice(at + 1, end));
    at = end + 1;
  }
  return out;
}

const snakeCase = (name) => name.replace(/[A-Z]/g, (letter) => '_' + letter.toLowerCase());

// The documented calls of each `__HULL__` member: the tables with a Call column under a
// "## `__HULL__.<member>`" heading. A call may be dotted (`current.onResized`), for a member of
// a nested object. Each call has the command it sends (a full key, a command of the member's
// facility, or none) and its answer text. `members` are the members with a heading.
function documentedCalls(markdownFile) {
  const lines = fs.readFileSync(markdownFile, 'utf8').split('\n');
  const out = [];
  const members = [];
  let member = null;
  let header = null;
  for (const line of lines) {
    if (line.startsWith('## ')) {
      const heading = /^## `__HULL__\.(\w+)`/.exec(line);
      member = heading ? heading[1] : null;
      if (member) members.push(member);
      header = null;
      continue;
    }
    if (!line.startsWith('|')) {
      header = null;
      continue;
    }
    const row = cells(line);
    if (!header) {
      header = row;
      continue;
    }
    if (row.every((cell) => /^-+$/.test(cell)) || !member || header[0] !== 'Call') continue;
    const commandColumn = header.indexOf('Command');
    const names = codeSpans(row[0]).map((span) => /^[\w.]+/.exec(span)[0]);
    const commandCell = commandColumn === -1 ? '—' : row[commandColumn];
    let commands = codeSpans(commandCell).filter((span) => /^(plugin:\w+\|)?\w+$/.test(span));
    if (commandCell.startsWith('as `')) commands = null; // the same as another call's
    else if (commandCell.startsWith('the same in snake case')) commands = names.map(snakeCase);
    else if (commandCell === '—') commands = [];
    names.forEach(function (name, index) {
      const command = commands === null ? undefined
        : commands.length === names.length ? commands[index]
          : commands.length > 0 ? commands[0] : null;
      out.push({ member: member, call: name, command: command, answer: row[row.length - 1] });
    });
  }
  out.members = members;
  return out;
}

module.exports = { pageObject, declarations, documentedCalls };
