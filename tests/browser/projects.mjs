// The projects the browser test opens pages of: the bundled example, a
// hand-made one with odd module names, tasks, recursions, annotations and a
// deep chain, one with names outside the project of every kind, and
// generated ones.
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';

// Copies the bundled example into `dir`, with an empty annotation file
// beside it for a bound-mode run that knows nothing.
export function copyExample(source, dir) {
  fs.mkdirSync(dir, { recursive: true });
  const example = path.join(source, 'examples', 'Blink');
  for (const name of fs.readdirSync(example)) {
    fs.copyFileSync(path.join(example, name), path.join(dir, name));
  }
  fs.writeFileSync(path.join(dir, 'Empty.mta'), "' nothing known\n");
}

// How deep the chain of the hand-made project goes: deeper than the call
// trees nest, and long enough for thin frames in the task's column.
const kDeep = 40;

function deepModule() {
  const lines = [];
  for (let i = 1; i <= kDeep; ++i) {
    lines.push(`Public Sub D${i}(ByVal X As Byte)`);
    if (i < kDeep) lines.push(`    Call D${i + 1}(X)`);
    lines.push('End Sub', '');
  }
  return lines.join('\r\n');
}

const kOddModule = `' A module whose name needs escaping everywhere.
Option Explicit
Public Stack1(1 To 60) As Byte
Public Stack2(1 To 20) As Byte

Public Sub Main()
    Dim N As Integer
    CallTask "Worker", Stack1
    CallTask "Pump", Stack2
    Call Count(3)
    Call Ping()
    Call D1(1)
End Sub

Public Sub Count(ByVal N As Integer)
    If N > 0 Then
        Call Count(N - 1)
    End If
    Call Delay(0.1)
End Sub

Public Sub Ping()
    Call Pong()
End Sub

Public Sub Pong()
    Call Ping()
    Call Beep(3)
End Sub

' Runs as a task: fits its stack.
Public Sub Worker()
    Do
        Call Count(5)
        Call Delay(1.0)
    Loop
End Sub

' Runs as a task: its stack is too small.
Public Sub Pump()
    Do
        Call D1(2)
    Loop
End Sub
`;

const kTasksModule = `Public Sub Idle()
    CallTask "Helper", Stack3
End Sub

Public Sub Helper()
End Sub
`;

function oddMap() {
  const locals = ['      420     2  A&B<1>.Main.N'];
  for (let i = 1; i <= kDeep; ++i) {
    locals.push(`      ${500 + i}     1  Deep.D${i}.Y`);
  }
  const params = ['      400     2  A&B<1>.Count.N'];
  for (let i = 1; i <= kDeep; ++i) {
    params.push(`      ${600 + i}     1  Deep.D${i}.X`);
  }
  return [
    'BasicX Compiler map file', 'Project: Odd', '', 'RAM allocated: 120 bytes', '',
    'FORMAL PARAMETERS', '  Address  Size  Name', '  -------  ----  ----', ...params, '',
    'LOCAL VARIABLES', '  Address  Size  Name', '  -------  ----  ----', ...locals, '',
    'CODE MEMORY', '  Address  Size  Name', '  -------  ----  ----',
    '        0    10  A&B<1>.Main', '',
  ].join('\n');
}

// Writes the hand-made project Odd into `dir`.
export function writeOddProject(dir) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'Odd.bxp'), 'A&B<1>.bas\nTasks.bas\nDeep.bas\n');
  fs.writeFileSync(path.join(dir, 'A&B<1>.bas'), kOddModule);
  fs.writeFileSync(path.join(dir, 'Tasks.bas'), kTasksModule);
  fs.writeFileSync(path.join(dir, 'Deep.bas'), deepModule());
  fs.writeFileSync(path.join(dir, 'Odd.mpp'), oddMap());
  fs.writeFileSync(path.join(dir, 'Odd.mta'),
                   "stack Delay 8\nrecursion Count 4\n");
}

// Writes the project Odd into `dir` with one more module that cannot be
// opened: a file not read whole.
export function writeIncompleteProject(dir) {
  writeOddProject(dir);
  fs.appendFileSync(path.join(dir, 'Odd.bxp'), 'Gone.bas\n');
}

// Names outside the project of every kind, met in an order that mixes
// them: functions of the system library used without parentheses (Timer,
// Rnd, Ticks, Counter.Value; Gone only where nothing calls), names value
// annotations classify (bxOutputHigh, every Register.X), routines with a
// size (PutPin, Beep) and without (Delay), and a recursion without a depth.
// Task Worker's array holds more than its need, which is a lower bound.
const kNamesModule = `Public WorkStack(1 To 90) As Byte

Public Sub Main()
    Dim T As Single
    CallTask "Worker", WorkStack
    T = Timer
    Call PutPin(bxOutputHigh, 1)
    Call Helper(3)
End Sub

Public Sub Helper(ByVal N As Byte)
    Dim R As Single
    R = Rnd + Ticks + Register.Spsr + Counter.Value
    If N > 0 Then
        Call Helper(N - 1)
    End If
    Call Beep(2)
    Call Delay(0.5)
End Sub

Public Sub Spare()
    Dim Y As Integer
    Y = Ticks + Gone
End Sub

Public Sub Worker()
    Dim X As Integer
    Do
        X = Tick2 + Counter.Value
        Call Helper(1)
    Loop
End Sub
`;

// Writes the project Names into `dir`.
export function writeNamesProject(dir) {
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'Names.bxp'), 'Main.bas\n');
  fs.writeFileSync(path.join(dir, 'Main.bas'), kNamesModule);
  fs.writeFileSync(path.join(dir, 'Names.mpp'), [
    'BasicX Compiler map file', 'Project: Names', '', 'RAM allocated: 90 bytes', '',
    'FORMAL PARAMETERS', '  Address  Size  Name', '  -------  ----  ----',
    '      300     1  Main.Helper.N', '',
    'LOCAL VARIABLES', '  Address  Size  Name', '  -------  ----  ----',
    '      310     4  Main.Main.T', '      314     4  Main.Helper.R',
    '      318     2  Main.Worker.X', '      320     2  Main.Spare.Y', '',
    'CODE MEMORY', '  Address  Size  Name', '  -------  ----  ----',
    '        0    10  Main.Main', '',
  ].join('\n'));
  fs.writeFileSync(path.join(dir, 'Names.mta'),
                   'value bxOutputHigh\nvalue Register\nstack PutPin 4\nstack Beep 20\n');
}

// Writes a generated project Gen of `modules` modules of `perModule`
// routines into `dir`.
export function writeGeneratedProject(generate, dir, modules, perModule, seed) {
  const run = spawnSync(generate, [dir, 'Gen', String(modules), String(perModule),
                                   String(seed)], { encoding: 'utf8' });
  if (run.status !== 0) {
    throw new Error(`${generate} failed: ${run.stderr}`);
  }
}
