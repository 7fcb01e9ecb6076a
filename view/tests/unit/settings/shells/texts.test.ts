// The profile form's texts for arguments and environment, both ways.
import { describe, expect, it } from 'vitest';
import { argsToText, textToArgs } from '../../../../src/settings/shells/argsText';
import { envToText, textToEnv } from '../../../../src/settings/shells/envText';

describe('arguments text', () => {
  it.each([
    ['-NoLogo -Command "Get-Date; exit"', ['-NoLogo', '-Command', 'Get-Date; exit']],
    ['a"b c"d', ['ab cd']],
    ['-NoLogo ""', ['-NoLogo', '']],
    ['', []],
    ['   \t ', []],
    ['  -d   Ubuntu  ', ['-d', 'Ubuntu']],
    ['C:\\Tools\\x.exe "C:\\Program Files\\"', ['C:\\Tools\\x.exe', 'C:\\Program Files\\']],
    ['say \\"hi\\"', ['say', '\\hi\\']],
    ['"" ""', ['', '']],
    ['"unclosed quote', ['unclosed quote']],
    ['"a\tb"', ['a\tb']],
  ])('reads %j', (text, args) => {
    expect(textToArgs(text)).toEqual(args);
  });

  it.each([
    [['-NoLogo', ''], '-NoLogo ""'],
    [['-NoLogo', '-Command', 'Get-Date; exit'], '-NoLogo -Command "Get-Date; exit"'],
    [['C:\\Program Files\\x', 'a\\b'], '"C:\\Program Files\\x" a\\b'],
    [['--login', '-i'], '--login -i'],
    [['tab\there'], '"tab\there"'],
    [[], ''],
  ])('shows %j as %j and reads it back the same', (args, text) => {
    expect(argsToText(args)).toBe(text);
    expect(textToArgs(text)).toEqual(args);
  });
});

describe('environment text', () => {
  it.each([
    ['A=1\nB=2', { A: '1', B: '2' }],
    ['A=1\r\nB=2\r\n', { A: '1', B: '2' }],
    ['=C:=C:\\x\nA=1', { A: '1' }],
    ['   =value\n\t=x', {}],
    ['no equals sign\n\n', {}],
    ['A=b=c', { A: 'b=c' }],
    ['A=', { A: '' }],
    ['  NAME  =  spaced value ', { NAME: '  spaced value ' }],
    ['A=first\nB=2\nA=second', { A: 'second', B: '2' }],
    ['__proto__=x', { ['__proto__']: 'x' }],
  ])('reads %j', (text, env) => {
    const read = textToEnv(text);
    expect(read).toEqual(env);
    expect(Object.keys(read)).toEqual(Object.keys(env));
  });

  it('shows one NAME=value line per entry in the object order, and reads it back the same', () => {
    const env = { PATH: '/opt/bin:/usr/bin', EMPTY: '', EQ: 'a=b' };
    expect(envToText(env)).toBe('PATH=/opt/bin:/usr/bin\nEMPTY=\nEQ=a=b');
    expect(textToEnv(envToText(env))).toEqual(env);
    expect(envToText({})).toBe('');
  });
});
