// What programs say through operating system commands: notifications, the shell's marks
// and its folder, with the malformed and over-long sequences that are ignored.
import { describe, expect, it } from 'vitest';
import {
  OSC_TEXT_LIMIT,
  readFolder,
  readNotify777,
  readNotify9,
  readShellMark,
} from '../../../src/terminal/oscSequences';

const tooLong = (prefix: string) => prefix + 'x'.repeat(OSC_TEXT_LIMIT + 1 - prefix.length);
const atLimit = (prefix: string) => prefix + 'x'.repeat(OSC_TEXT_LIMIT - prefix.length);

describe('OSC 9 notifications', () => {
  it.each([
    { name: 'a body', data: 'Build finished', expected: { title: null, body: 'Build finished' } },
    { name: 'a body with semicolons', data: 'done; 3 warnings', expected: { title: null, body: 'done; 3 warnings' } },
    { name: 'a body of the longest length', data: atLimit('a'), expected: { title: null, body: atLimit('a') } },
    { name: 'progress (9;4;…) is no notification', data: '4;1;50', expected: null },
    { name: 'another numbered sub-command', data: '9;C:\\path', expected: null },
    { name: 'an empty body', data: '', expected: null },
    { name: 'a blank body', data: '   ', expected: null },
    { name: 'a control character', data: 'a\x1bb', expected: null },
    { name: 'an over-long body', data: tooLong('a'), expected: null },
  ])('$name', ({ data, expected }) => {
    expect(readNotify9(data)).toEqual(expected);
  });
});

describe('OSC 777 notifications', () => {
  it.each([
    { name: 'title and body', data: 'notify;Build;finished', expected: { title: 'Build', body: 'finished' } },
    { name: 'the body keeps semicolons', data: 'notify;Job;a;b;c', expected: { title: 'Job', body: 'a;b;c' } },
    { name: 'no title', data: 'notify;;only a body', expected: { title: null, body: 'only a body' } },
    { name: 'a title alone', data: 'notify;Title', expected: { title: 'Title', body: '' } },
    { name: 'Unicode texts', data: 'notify;Compilação;concluída ✓', expected: { title: 'Compilação', body: 'concluída ✓' } },
    { name: 'nothing to say', data: 'notify;;', expected: null },
    { name: 'no title member', data: 'notify', expected: null },
    { name: 'another sub-command', data: 'precmd;x', expected: null },
    { name: 'the sub-command is case-sensitive', data: 'NOTIFY;a;b', expected: null },
    { name: 'a control character in the body', data: 'notify;a;b\x07', expected: null },
    { name: 'over-long', data: tooLong('notify;t;'), expected: null },
  ])('$name', ({ data, expected }) => {
    expect(readNotify777(data)).toEqual(expected);
  });
});

describe('OSC 133 shell marks', () => {
  it.each([
    { data: 'A', expected: { kind: 'prompt' } },
    { data: 'A;cl=m;aid=12', expected: { kind: 'prompt' } },
    { data: 'B', expected: { kind: 'command' } },
    { data: 'C', expected: { kind: 'output' } },
    { data: 'D', expected: { kind: 'end', status: null } },
    { data: 'D;0', expected: { kind: 'end', status: 0 } },
    { data: 'D;1', expected: { kind: 'end', status: 1 } },
    { data: 'D;130;aid=4', expected: { kind: 'end', status: 130 } },
    { data: 'D;-1', expected: { kind: 'end', status: -1 } },
    { data: 'D;err', expected: { kind: 'end', status: null } },
    { data: 'D;99999999999', expected: { kind: 'end', status: null } },
    { data: 'D;', expected: { kind: 'end', status: null } },
    { data: 'a', expected: null },
    { data: 'E', expected: null },
    { data: 'AB', expected: null },
    { data: '', expected: null },
    { data: 'P;k=v', expected: null },
    { data: 'D;1\x1b', expected: null },
    { data: tooLong('D;1;'), expected: null },
  ])('$data', ({ data, expected }) => {
    expect(readShellMark(data)).toEqual(expected);
  });
});

describe('OSC 7 folder', () => {
  const names = ['workstation'];
  it.each([
    { name: 'this machine by name', data: 'file://workstation/home/ana', expected: '/home/ana' },
    { name: 'its name in another case', data: 'file://WorkStation/tmp', expected: '/tmp' },
    { name: 'localhost', data: 'file://localhost/srv/www', expected: '/srv/www' },
    { name: 'no host', data: 'file:///var/log', expected: '/var/log' },
    { name: 'percent escapes', data: 'file:///home/ana/My%20Files/%C3%A1gua', expected: '/home/ana/My Files/água' },
    { name: 'the root', data: 'file:///', expected: '/' },
    { name: 'another machine', data: 'file://server/home/ana', expected: null },
    { name: 'not a file address', data: 'http://localhost/home', expected: null },
    { name: 'no path', data: 'file://localhost', expected: null },
    { name: 'a relative path', data: 'home/ana', expected: null },
    { name: 'a broken escape', data: 'file:///home/%E0%A4%A', expected: null },
    { name: 'an escape that is no UTF-8', data: 'file:///home/%FF', expected: null },
    { name: 'an escaped NUL', data: 'file:///home/a%00b', expected: null },
    { name: 'an escaped line break', data: 'file:///home/a%0Ab', expected: null },
    { name: 'a query', data: 'file:///home/ana?x=1', expected: null },
    { name: 'over-long', data: tooLong('file:///'), expected: null },
  ])('$name', ({ data, expected }) => {
    expect(readFolder(data, names)).toBe(expected);
  });
});
