// dovrel's page: the worker that owns the WebAssembly module. The page sends it a file's bytes
// and the run's settings; it answers with the run's result and the outputs' bytes.
// SPDX-License-Identifier: GPL-3.0-or-later
'use strict';

importScripts('dovrel.js');

const INPUT_DIR = '/in';
const PROGRESS_INTERVAL_MS = 100;

let modulePromise = null;

function loadModule() {
  if (!modulePromise) modulePromise = createDovrel().then(growFilesByDoubling);
  return modulePromise;
}

// The module's in-memory file system grows a file past 1 MB by an eighth at a time, copying it
// each time: the report of a large run was copied some thirty times, a sixth of the run's time.
// Doubling copies it a few times.
function growFilesByDoubling(mod) {
  mod.FS.filesystems.MEMFS.expandFileStorage = (node, capacity) => {
    const previous = node.contents ? node.contents.length : 0;
    if (previous >= capacity) return;
    const old = node.contents;
    node.contents = new Uint8Array(Math.max(capacity, previous * 2, 256));
    if (node.usedBytes > 0) node.contents.set(old.subarray(0, node.usedBytes), 0);
  };
  return mod;
}

function emptyInputDir(mod) {
  if (!mod.FS.analyzePath(INPUT_DIR).exists) {
    mod.FS.mkdir(INPUT_DIR);
    return;
  }
  for (const name of mod.FS.readdir(INPUT_DIR)) {
    if (name !== '.' && name !== '..') mod.FS.unlink(INPUT_DIR + '/' + name);
  }
}

function baseName(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

// Reads the outputs as the page offers them: name and exact bytes, buffers to transfer.
function readOutputs(mod, paths) {
  const files = [];
  for (const path of paths) {
    let bytes = mod.FS.readFile(path);
    if (bytes.byteOffset !== 0 || bytes.byteLength !== bytes.buffer.byteLength) bytes = bytes.slice();
    files.push({ name: baseName(path), path, bytes });
  }
  return files;
}

function run(mod, message) {
  emptyInputDir(mod);
  const input = INPUT_DIR + '/' + message.name;
  mod.FS.writeFile(input, message.bytes);
  let lastProgress = 0;
  const started = performance.now();
  const result = mod.run({
    modelSet: message.modelSet,
    input,
    P: message.P,
    T: message.T,
    csvTables: message.csvTables,
    workbook: message.workbook,
    sheet: message.sheet,
    onProgress(done, total) {
      const now = Date.now();
      if (now - lastProgress >= PROGRESS_INTERVAL_MS) {
        lastProgress = now;
        postMessage({ type: 'progress', done, total });
      }
    },
  });
  result.computeSeconds = (performance.now() - started) / 1000;  // the module's share
  const files = readOutputs(mod, result.outputs || []);
  const ptChoices = result.status === 0 && message.modelSet === 62 ? mod.ptChoices() : null;
  postMessage({ type: 'runResult', result, files, ptChoices }, files.map((f) => f.bytes.buffer));
}

function averagePt(mod, message) {
  const answer = mod.averagePt(message.request);
  const files = answer.ok ? readOutputs(mod, answer.outputs || []) : [];
  postMessage({ type: 'ptResult', answer, files }, files.map((f) => f.bytes.buffer));
}

self.onmessage = async (event) => {
  const message = event.data;
  let mod;
  try {
    mod = await loadModule();
  } catch (error) {
    postMessage({ type: 'failed', error: 'the program could not be loaded: ' + String(error) });
    return;
  }
  try {
    if (message.type === 'hello') {
      postMessage({ type: 'ready', version: mod.version(), maxInputBytes: mod.maxInputBytes() });
    } else if (message.type === 'run') {
      run(mod, message);
    } else if (message.type === 'averagePt') {
      averagePt(mod, message);
    }
  } catch (error) {
    // The module answers failures itself; this is a fault of the page or of the runtime.
    postMessage({ type: 'failed', error: String(error && error.message ? error.message : error) });
  }
};
