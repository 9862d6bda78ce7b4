// The command-line programs for node write the same bytes as the native programs: every output
// file, standard output, standard error and the exit status, on the examples and the published
// analyses beside the repository, at two P-T points, with the CSV tables, and the average P-T
// of the metapelites. Each program runs in a folder of its own on a copy of the input.
//
//   node web/tests/cli_outputs_test.mjs NATIVE_BUILD WEB_BUILD
//
// The native programs run with glibc's FMA variants of exp, log and pow turned off: those
// round some results differently in the last bit from emscripten's (and the plain x86-64 ones).
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(fileURLToPath(import.meta.url), '../../..');
const [nativeBuild, webBuild] = process.argv.slice(2).map((p) => resolve(p));
const examples = join(root, 'examples');
const realData = resolve(root, '../shared/realdata/analyses');

const nativeEnv = { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-AVX2,-FMA' };

// The start of a program's output, for a message.
const shown = (bytes) => bytes.subarray(0, 2000).toString() + (bytes.length > 2000 ? '...\n' : '');

function run(command, args, folder, env) {
  const done = spawnSync(command, args, { cwd: folder, env, encoding: 'buffer',
                                          maxBuffer: 1 << 28 });
  if (done.error) throw done.error;
  return done;
}

// Runs both programs on `input` with `args`; the differences found, in words.
function compare(program, input, args) {
  const folders = ['native', 'node'].map((which) => {
    const folder = mkdtempSync(join(tmpdir(), `dovrel-${which}-`));
    copyFileSync(input, join(folder, basename(input)));
    return folder;
  });
  try {
    const fileArgs = [...args, basename(input)];
    const native = run(join(nativeBuild, program), fileArgs, folders[0], nativeEnv);
    const node = run(process.execPath, ['--no-experimental-fetch',
                                        join(webBuild, 'node', `${program}.js`), ...fileArgs],
                     folders[1], process.env);
    const problems = [];
    if (native.status !== node.status)
      problems.push(`exit status ${native.status} natively, ${node.status} under node`);
    for (const stream of ['stdout', 'stderr'])
      if (!native[stream].equals(node[stream]))
        problems.push(`${stream} differs:\n--- native\n${shown(native[stream])}--- node\n` +
                      shown(node[stream]));
    const files = readdirSync(folders[0]).sort();
    const nodeFiles = readdirSync(folders[1]).sort();
    if (files.join('\n') !== nodeFiles.join('\n'))
      problems.push(`files written: ${files.join(' ')} natively, ${nodeFiles.join(' ')} under node`);
    for (const file of files.filter((f) => nodeFiles.includes(f))) {
      const cmp = run('cmp', [join(folders[0], file), join(folders[1], file)], root, process.env);
      if (cmp.status !== 0) problems.push(`${file}: ${cmp.stdout}${cmp.stderr}`.trim());
    }
    if (native.status === 0 && files.length < 2) problems.push(`only ${files.join(' ')} in the folder: nothing was written`);
    return problems;
  } finally {
    for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  }
}

const inputs = readdirSync(examples).filter((f) => /\.(txt|csv)$/.test(f) && f !== 'SOURCES.md')
  .map((f) => join(examples, f));
// Analyses whose undefined arithmetic the models hide behind min and max or a bisection: the
// native programs skip them (a unit test holds that), and WebAssembly, which has no
// floating-point flags, must write the same "skipped" lines.
inputs.push(join(root, 'tests/data/hidden_faults.txt'));
if (existsSync(realData))
  inputs.push(...readdirSync(realData).sort().map((f) => join(realData, f)));
else
  console.log(`${realData} is absent: only the examples are compared`);

const cases = [];
for (const program of ['dovrel62', 'dovrel2'])
  for (const input of inputs)
    for (const pt of [['-P', '6', '-T', '550'], ['-P', '12.5', '-T', '800']])
      cases.push([program, input, [...pt, '--csv']]);
for (const input of inputs.filter((f) => /metapelite/.test(basename(f))))
  for (const pt of [[], ['-P', '8', '-T', '600'], ['--at-T', '650']])
    cases.push(['dovrel62', input, ['--pt', ...pt]]);
// Threads asked for where there are none: the run takes one.
cases.push(['dovrel62', join(examples, 'analyses.txt'), ['-j', '2', '--csv']]);
// The exit status of a bad usage and of impossible conditions.
cases.push(['dovrel62', join(examples, 'analyses.txt'), ['-T', '-300']]);
cases.push(['dovrel2', join(examples, 'analyses.txt'), ['-P', 'x']]);

let failed = 0;
for (const [program, input, args] of cases) {
  const problems = compare(program, input, args);
  const name = `${program} ${args.join(' ')} ${basename(input)}`;
  if (problems.length) {
    failed += 1;
    console.log(`FAIL ${name}\n  ${problems.join('\n  ')}`);
  } else {
    console.log(`ok   ${name}`);
  }
}
console.log(`${cases.length - failed} of ${cases.length} runs alike`);
process.exit(failed ? 1 : 0);
