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

// Each reader with the text after `ESC ] <number> ;`; the folder reader knows this machine as "workstation".
const READERS: Record<number, (data: string) => unknown> = {
  9: readNotify9,
  777: readNotify777,
  133: readShellMark,
  7: (data) => readFolder(data, ['workstation']),
};

describe('operating system commands', () => {
  it.each([
    { osc: 9, name: 'a body', data: 'Build finished', expected: { title: null, body: 'Build finished' } },
    { osc: 9, name: 'a body with semicolons', data: 'done; 3 warnings', expected: { title: null, body: 'done; 3 warnings' } },
    { osc: 9, name: 'a body of the longest length', data: atLimit('a'), expected: { title: null, body: atLimit('a') } },
    { osc: 9, name: 'progress (9;4;…) is no notification', data: '4;1;50', expected: null },
    { osc: 9, name: 'another numbered sub-command', data: '9;C:\\path', expected: null },
    { osc: 9, name: 'an empty body', data: '', expected: null },
    { osc: 9, name: 'a blank body', data: '   ', expected: null },
    { osc: 9, name: 'a control character', data: 'a\x1bb', expected: null },
    { osc: 9, name: 'an over-long body', data: tooLong('a'), expected: null },
    { osc: 777, name: 'title and body', data: 'notify;Build;finished', expected: { title: 'Build', body: 'finished' } },
    { osc: 777, name: 'the body keeps semicolons', data: 'notify;Job;a;b;c', expected: { title: 'Job', body: 'a;b;c' } },
    { osc: 777, name: 'no title', data: 'notify;;only a body', expected: { title: null, body: 'only a body' } },
    { osc: 777, name: 'a title alone', data: 'notify;Title', expected: { title: 'Title', body: '' } },
    { osc: 777, name: 'Unicode texts', data: 'notify;Compilação;concluída ✓', expected: { title: 'Compilação', body: 'concluída ✓' } },
    { osc: 777, name: 'nothing to say', data: 'notify;;', expected: null },
    { osc: 777, name: 'no title member', data: 'notify', expected: null },
    { osc: 777, name: 'another sub-command', data: 'precmd;x', expected: null },
    { osc: 777, name: 'the sub-command is case-sensitive', data: 'NOTIFY;a;b', expected: null },
    { osc: 777, name: 'a control character in the body', data: 'notify;a;b\x07', expected: null },
    { osc: 777, name: 'over-long', data: tooLong('notify;t;'), expected: null },
    { osc: 133, name: 'A', data: 'A', expected: { kind: 'prompt' } },
    { osc: 133, name: 'A;cl=m;aid=12', data: 'A;cl=m;aid=12', expected: { kind: 'prompt' } },
    { osc: 133, name: 'B', data: 'B', expected: { kind: 'command' } },
    { osc: 133, name: 'C', data: 'C', expected: { kind: 'output' } },
    { osc: 133, name: 'D', data: 'D', expected: { kind: 'end', status: null } },
    { osc: 133, name: 'D;0', data: 'D;0', expected: { kind: 'end', status: 0 } },
    { osc: 133, name: 'D;1', data: 'D;1', expected: { kind: 'end', status: 1 } },
    { osc: 133, name: 'D;130;aid=4', data: 'D;130;aid=4', expected: { kind: 'end', status: 130 } },
    { osc: 133, name: 'D;-1', data: 'D;-1', expected: { kind: 'end', status: -1 } },
    { osc: 133, name: 'D;err', data: 'D;err', expected: { kind: 'end', status: null } },
    { osc: 133, name: 'D;99999999999', data: 'D;99999999999', expected: { kind: 'end', status: null } },
    { osc: 133, name: 'D;', data: 'D;', expected: { kind: 'end', status: null } },
    { osc: 133, name: 'a', data: 'a', expected: null },
    { osc: 133, name: 'E', data: 'E', expected: null },
    { osc: 133, name: 'AB', data: 'AB', expected: null },
    { osc: 133, name: '', data: '', expected: null },
    { osc: 133, name: 'P;k=v', data: 'P;k=v', expected: null },
    { osc: 133, name: 'D;1\x1b', data: 'D;1\x1b', expected: null },
    { osc: 133, name: 'over-long', data: tooLong('D;1;'), expected: null },
    { osc: 7, name: 'this machine by name', data: 'file://workstation/home/ana', expected: '/home/ana' },
    { osc: 7, name: 'its name in another case', data: 'file://WorkStation/tmp', expected: '/tmp' },
    { osc: 7, name: 'localhost', data: 'file://localhost/srv/www', expected: '/srv/www' },
    { osc: 7, name: 'no host', data: 'file:///var/log', expected: '/var/log' },
    { osc: 7, name: 'percent escapes', data: 'file:///home/ana/My%20Files/%C3%A1gua', expected: '/home/ana/My Files/água' },
    { osc: 7, name: 'the root', data: 'file:///', expected: '/' },
    { osc: 7, name: 'another machine', data: 'file://server/home/ana', expected: null },
    { osc: 7, name: 'not a file address', data: 'http://localhost/home', expected: null },
    { osc: 7, name: 'no path', data: 'file://localhost', expected: null },
    { osc: 7, name: 'a relative path', data: 'home/ana', expected: null },
    { osc: 7, name: 'a broken escape', data: 'file:///home/%E0%A4%A', expected: null },
    { osc: 7, name: 'an escape that is no UTF-8', data: 'file:///home/%FF', expected: null },
    { osc: 7, name: 'an escaped NUL', data: 'file:///home/a%00b', expected: null },
    { osc: 7, name: 'an escaped line break', data: 'file:///home/a%0Ab', expected: null },
    { osc: 7, name: 'a query', data: 'file:///home/ana?x=1', expected: null },
    { osc: 7, name: 'over-long', data: tooLong('file:///'), expected: null },
  ])('OSC $osc: $name', ({ osc, data, expected }) => {
    expect(READERS[osc]!(data)).toEqual(expected);
  });
});
