// The shells section in Chromium with the fake host: the row buttons' rules, when the
// missing-executable check runs and which answers count, the form's required fields and
// its not-found warning, deleting, duplicating and re-detecting.
//
// Run from the repository root:  node --test view/tests/browser/
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser } from './support.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

const profile = (id, name, more = {}) => ({
  id,
  name,
  icon: 'linux',
  command: `/bin/${id}`,
  args: [],
  env: {},
  hidden: false,
  source: 'custom',
  ...more,
});

const PROFILES = [
  profile('sh', 'Shell'),
  profile('bash', 'Bash', { source: 'detected', args: ['--login', '-i'] }),
  profile('zsh', 'Zsh', { hidden: true }),
];

/** A page whose settings hold PROFILES (sh the default), with the shells section shown. */
async function pageWithShells(query = '') {
  const page = await browser.newPage(query);
  await page.waitForFunction(() => window.__t.settingsStore.getState().settings !== null);
  await page.evaluate(async (profiles) => {
    const store = window.__t.settingsStore.getState();
    await store.update((document) => ({ ...document, general: { ...document.general, defaultProfile: 'sh' }, profiles }));
    window.__t.uiStore.getState().openSettings();
  }, PROFILES);
  await page.click('.settings__nav-item:has-text("Shells")');
  await page.waitForSelector('.shells__list');
  return page;
}

const row = (page, id) => page.locator(`.shells__row[data-profile-id="${id}"]`);
const checks = (page) => page.evaluate(() => window.__t.host.callsOf('commands_exist').map((c) => c.args.commands));
const savedProfiles = (page) => page.evaluate(() => window.__t.host.settings.profiles);

/** Gives a form field each text in turn, then clicks the form's button named click (if
 * any), all in one task of the page: no timer can fire between the steps. */
const editAtOnce = (page, label, texts, click = null) =>
  page.evaluate(
    ([label, texts, click]) => {
      const field = [...document.querySelectorAll('.profile-form label')].find((l) => l.textContent === label).control;
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      for (const text of texts) {
        setValue.call(field, text);
        field.dispatchEvent(new Event('input', { bubbles: true }));
      }
      if (click) [...document.querySelectorAll('.profile-form button')].find((b) => b.textContent === click).click();
    },
    [label, texts, click],
  );

/** Resolves once every answer the host has sent so far has reached the page: a later call is answered after them. */
const answersDelivered = (page) => page.evaluate(() => window.__tevra.transport.invoke('app_start_dir'));

describe('shells list', () => {
  it('shows every profile with its badges and keeps the default from being hidden', async () => {
    const page = await pageWithShells();
    const rows = page.locator('.shells__row');
    assert.equal(await rows.count(), 3);
    assert.deepEqual(await page.locator('.shells__row .shells__name').allTextContents(), ['Shell', 'Bash', 'Zsh']);
    assert.deepEqual(await row(page, 'sh').locator('.shells__badge').allTextContents(), ['Default', 'Custom']);
    assert.deepEqual(await row(page, 'bash').locator('.shells__badge').allTextContents(), ['Detected']);
    assert.deepEqual(await row(page, 'zsh').locator('.shells__badge').allTextContents(), ['Custom', 'Hidden']);
    assert.equal(await row(page, 'bash').locator('.shells__command').textContent(), '/bin/bash --login -i');
    assert.equal(await row(page, 'bash').locator('.shells__command').getAttribute('title'), '/bin/bash');

    const buttons = (id) =>
      row(page, id)
        .locator('.shells__actions button')
        .evaluateAll((all) => all.map((b) => `${b.getAttribute('aria-label') ?? b.textContent}${b.disabled ? ' (disabled)' : ''}`));
    // The default: no Set as default, Hide disabled; the first row cannot move up.
    assert.deepEqual(await buttons('sh'), ['Move up (disabled)', 'Move down', 'Edit Shell', 'Duplicate', 'Hide from menu (disabled)', 'Delete Shell']);
    assert.deepEqual(await buttons('bash'), ['Move up', 'Move down', 'Set as default', 'Edit Bash', 'Duplicate', 'Hide from menu', 'Delete Bash']);
    // Hidden: no Set as default; the last row cannot move down.
    assert.deepEqual(await buttons('zsh'), ['Move up', 'Move down (disabled)', 'Edit Zsh', 'Duplicate', 'Show in menu', 'Delete Zsh']);

    // Hiding the default is impossible; set another default, then the old one may be hidden.
    await row(page, 'bash').getByRole('button', { name: 'Set as default' }).click();
    await page.waitForFunction(() => window.__t.host.settings.general.defaultProfile === 'bash');
    await row(page, 'sh').getByRole('button', { name: 'Hide from menu' }).click();
    await row(page, 'sh').locator('.shells__badge', { hasText: 'Hidden' }).waitFor();
    assert.equal(await row(page, 'bash').getByRole('button', { name: 'Hide from menu' }).isDisabled(), true);
    assert.deepEqual(page.errors, []);
  });

  it('moves, duplicates after the copied row and deletes after asking, with the note for a detected profile', async () => {
    const page = await pageWithShells();
    await row(page, 'zsh').getByRole('button', { name: 'Move up' }).click();
    await page.waitForFunction(() => window.__t.host.settings.profiles.map((p) => p.id).join() === 'sh,zsh,bash');
    // The menu and the shortcuts follow the order; the hidden zsh takes no place.
    assert.deepEqual(await page.evaluate(() => window.__t.tabStore.getState().profiles.map((p) => p.id)), ['sh', 'bash']);

    await row(page, 'zsh').getByRole('button', { name: 'Duplicate' }).click();
    await page.waitForFunction(() => window.__t.host.settings.profiles.length === 4);
    const copy = (await savedProfiles(page))[2];
    assert.deepEqual(copy, { ...PROFILES[2], id: 'zsh-copy', name: 'Zsh (copy)', hidden: false });

    await row(page, 'bash').getByRole('button', { name: 'Delete' }).click();
    const confirm = page.locator('.modal--confirm');
    await confirm.waitFor();
    assert.equal(await confirm.locator('.modal__title').textContent(), 'Delete profile?');
    assert.equal(
      await confirm.locator('.modal__message').textContent(),
      'The profile "Bash" will be deleted. Tabs already open with it keep working. It comes back if you use "Detect again".',
    );
    await confirm.getByRole('button', { name: 'Cancel' }).click();
    await confirm.waitFor({ state: 'detached' });
    assert.equal((await savedProfiles(page)).length, 4);

    await row(page, 'sh').getByRole('button', { name: 'Delete' }).click();
    assert.equal(
      await confirm.locator('.modal__message').textContent(),
      'The profile "Shell" will be deleted. Tabs already open with it keep working.',
    );
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await page.waitForFunction(() => window.__t.host.settings.profiles.map((p) => p.id).join() === 'zsh,zsh-copy,bash');
    // The host's rules pick the next default: the first visible profile.
    await row(page, 'zsh-copy').locator('.shells__badge', { hasText: 'Default' }).waitFor();
    assert.deepEqual(page.errors, []);
  });

  it('disables Detect again while it runs and shows a failure in the error banner', async () => {
    const page = await pageWithShells('?hold=shells_redetect');
    const redetect = page.getByRole('button', { name: 'Detect again' });
    await redetect.click();
    assert.equal(await redetect.isDisabled(), true);
    await page.evaluate(() => window.__t.host.fail('shells_redetect', 'Permission denied (os error 13)'));
    await page.evaluate(() => window.__t.host.hold('shells_redetect')[0].release());
    await page.locator('.banner--error', { hasText: 'Could not save settings: Permission denied (os error 13)' }).waitFor();
    await page.waitForFunction(() => !document.querySelector('.shells__toolbar .button:not(.shells__add)').disabled);
    assert.equal(await page.locator('.shells__row').count(), 3);
  });
});

describe('missing-executable check', () => {
  it('asks once when the section opens, not again for a new name, again for a new command', async () => {
    const page = await pageWithShells();
    await page.waitForFunction(() => window.__t.host.callsOf('commands_exist').length === 1);
    assert.deepEqual(await checks(page), [['/bin/sh', '/bin/bash', '/bin/zsh']]);

    await row(page, 'bash').getByRole('button', { name: 'Edit' }).click();
    await page.getByLabel('Name', { exact: true }).fill('Bourne Again');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.waitForFunction(() => window.__t.host.settings.profiles[1].name === 'Bourne Again');
    await row(page, 'bash').getByRole('button', { name: 'Hide from menu' }).click();
    await page.waitForFunction(() => window.__t.host.settings.profiles[1].hidden);
    await answersDelivered(page);
    assert.equal((await checks(page)).length, 1, 'a new name or a hidden flag asks nothing');

    await page.evaluate(() => window.__t.host.missingCommands.add('/opt/nothing'));
    await row(page, 'bash').getByRole('button', { name: 'Edit' }).click();
    await page.getByLabel('Executable', { exact: true }).fill('/opt/nothing');
    await page.getByRole('button', { name: 'Save' }).click();
    await row(page, 'bash').locator('.shells__badge--danger', { hasText: 'Executable not found' }).waitFor();
    assert.deepEqual((await checks(page)).at(-1), ['/bin/sh', '/opt/nothing', '/bin/zsh']);
    assert.equal(await row(page, 'sh').locator('.shells__badge--danger').count(), 0);
  });

  it('drops an answer that comes after a newer check started', async () => {
    const page = await pageWithShells('?hold=commands_exist');
    const held = () => page.evaluate(() => window.__t.host.hold('commands_exist').length);
    await page.waitForFunction(() => window.__t.host.hold('commands_exist').length === 1);
    // A newer check: sh now runs /bin/dash.
    await page.evaluate(() =>
      window.__t.settingsStore
        .getState()
        .update((d) => ({ ...d, profiles: d.profiles.map((p) => (p.id === 'sh' ? { ...p, command: '/bin/dash' } : p)) })),
    );
    await page.waitForFunction(() => window.__t.host.hold('commands_exist').length === 2);
    assert.equal(await held(), 2);
    // The host answers the newer one (sh found) first, then the older one (sh missing).
    await page.evaluate(() => window.__t.host.missingCommands.add('/bin/sh'));
    await page.evaluate(() => window.__t.host.hold('commands_exist')[1].release());
    await answersDelivered(page);
    await page.evaluate(() => window.__t.host.hold('commands_exist')[0].release());
    await answersDelivered(page);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.equal(await page.locator('.shells__badge--danger').count(), 0);

    // An answer after the section closed is dropped as well.
    await page.evaluate(() => window.__t.host.missingCommands.add('/bin/dash'));
    await page.click('.settings__nav-item:has-text("About")');
    await page.click('.settings__nav-item:has-text("Shells")');
    await page.waitForFunction(() => window.__t.host.hold('commands_exist').length === 3);
    await page.evaluate(() => window.__t.host.hold('commands_exist')[2].release());
    await row(page, 'sh').locator('.shells__badge--danger').waitFor();
    assert.deepEqual(page.errors, []);
  });
});

describe('profile form', () => {
  it('keeps the form open with the required messages while name or executable is blank', async () => {
    const page = await pageWithShells();
    await page.getByRole('button', { name: 'Add profile' }).click();
    assert.equal(await page.locator('.profile-form__title').textContent(), 'New profile');
    assert.equal(await page.locator('.shells__list').count(), 0, 'the form takes the list\'s place');
    const name = page.getByLabel('Name', { exact: true });
    const command = page.getByLabel('Executable', { exact: true });
    assert.equal(await name.evaluate((el) => el === document.activeElement), true, 'the name has the focus');
    assert.equal(await name.getAttribute('maxlength'), '60');
    // Nothing says blank before the first attempt.
    assert.equal(await page.locator('.profile-form__error').count(), 0);

    await page.getByRole('button', { name: 'Save' }).click();
    assert.deepEqual(await page.locator('.profile-form__error').allTextContents(), ['Enter a name.', 'Enter the executable.']);
    assert.equal(await name.getAttribute('aria-invalid'), 'true');
    assert.equal(await command.getAttribute('aria-invalid'), 'true');

    await name.fill('   ');
    await command.fill('dash');
    await command.press('Enter');
    assert.deepEqual(await page.locator('.profile-form__error').allTextContents(), ['Enter a name.']);
    await name.fill('Dash');
    assert.equal(await page.locator('.profile-form__error').count(), 0);
    assert.equal(await page.evaluate(() => window.__t.host.callsOf('settings_save').length), 1, 'only the set-up saved');
    assert.equal(await page.locator('.profile-form').count(), 1);

    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.waitForSelector('.shells__list');
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('shells__add')), true);
    assert.equal((await savedProfiles(page)).length, 3);
  });

  it('warns about a missing executable a moment after typing, and still saves', async () => {
    const page = await pageWithShells();
    await page.evaluate(() => window.__t.host.missingCommands.add('no-such-shell'));
    await page.getByRole('button', { name: 'Add profile' }).click();
    await page.getByLabel('Name', { exact: true }).fill('Nowhere');
    await page.locator('.profile-form__icon', { hasText: 'Git' }).click();
    await page.getByLabel('Executable', { exact: true }).fill('no-such-shell');
    await page.getByLabel('Arguments', { exact: true }).fill('-x "a b" ""');
    await page.getByLabel('Starting folder', { exact: true }).fill('  ');
    await page.getByLabel('Environment variables', { exact: true }).fill('FOO=bar\n=skip\nA=b=c');
    const warning = page.locator('.profile-form__warning');
    await warning.waitFor();
    assert.equal(await warning.textContent(), 'Executable not found. You can save anyway.');
    assert.deepEqual((await checks(page)).at(-1), ['no-such-shell']);
    assert.equal(await page.getByLabel('Starting folder', { exact: true }).getAttribute('placeholder'), '~');

    await page.getByLabel('Arguments', { exact: true }).press('Enter');
    await page.waitForFunction(() => window.__t.host.settings.profiles.length === 4);
    assert.deepEqual((await savedProfiles(page))[3], {
      id: 'nowhere',
      name: 'Nowhere',
      icon: 'git',
      command: 'no-such-shell',
      args: ['-x', 'a b', ''],
      env: { A: 'b=c', FOO: 'bar' },
      hidden: false,
      source: 'custom',
    });
    await row(page, 'nowhere').locator('.shells__badge--danger', { hasText: 'Executable not found' }).waitFor();
    assert.equal(await page.evaluate(() => document.activeElement.classList.contains('shells__add')), true);
  });

  it('checks only the last text typed, and not at all once the form is closed', async () => {
    const page = await pageWithShells('?hold=commands_exist');
    await page.waitForFunction(() => window.__t.host.hold('commands_exist').length === 1);
    await page.evaluate(() => window.__t.host.hold('commands_exist')[0].release());
    await row(page, 'sh').getByRole('button', { name: 'Edit' }).click();
    await editAtOnce(page, 'Executable', ['/bin/sh-', '/bin/sh-x']);
    await page.waitForFunction(() => window.__t.host.hold('commands_exist').length === 2);
    assert.deepEqual((await checks(page)).at(-1), ['/bin/sh-x'], 'one check for the last text');
    // A newer change drops the pending answer: it would say missing.
    await page.evaluate(() => window.__t.host.missingCommands.add('/bin/sh-x'));
    await page.getByLabel('Executable', { exact: true }).fill('/bin/sh');
    await page.evaluate(() => window.__t.host.hold('commands_exist')[1].release());
    await page.waitForFunction(() => window.__t.host.hold('commands_exist').length === 3);
    await answersDelivered(page);
    assert.equal(await page.locator('.profile-form__warning').count(), 0);

    // A change that closing the form interrupts is never checked.
    await page.getByRole('button', { name: 'Cancel' }).click();
    await row(page, 'bash').getByRole('button', { name: 'Edit' }).click();
    assert.equal(await page.locator('.profile-form__title').textContent(), 'Edit profile');
    assert.equal(await page.getByLabel('Arguments', { exact: true }).inputValue(), '--login -i');
    await editAtOnce(page, 'Executable', ['/bin/bash5'], 'Cancel');
    await page.waitForSelector('.shells__list');
    // A check started later is asked later: once it is, the cancelled one would have been.
    await page.getByRole('button', { name: 'Add profile' }).click();
    await page.getByLabel('Executable', { exact: true }).fill('later');
    await page.waitForFunction(() => window.__t.host.callsOf('commands_exist').some((c) => c.args.commands[0] === 'later'));
    assert.equal((await checks(page)).filter((c) => c[0] === '/bin/bash5').length, 0, 'closing cancels the pending check');
    assert.deepEqual(page.errors, []);
  });
});
