// The modal frame's first focus: the given selector, else the first focusable element
// (disabled controls and tabindex -1 skipped), else the box itself.
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Modal } from '../../../src/ui/Modal';

afterEach(cleanup);

const cases: Array<[string, ReactNode, string | undefined, string]> = [
  ['the first focusable element', <><span tabIndex={-1}>s</span><button disabled>a</button><input aria-label="b" /><button>c</button></>, undefined, 'b'],
  ['the element matching the selector', <><button>a</button><button className="go">c</button></>, '.go', 'c'],
  ['the first focusable element when nothing matches', <><div tabIndex={0} aria-label="d" /><button>a</button></>, '.none', 'd'],
  ['the box when nothing inside can take the focus', <p>text</p>, undefined, 'Title'],
];

describe('modal frame', () => {
  it.each(cases)('focuses %s', async (_name, children, initialFocus, expected) => {
    const onClose = vi.fn();
    render(<Modal title="Title" onClose={onClose} className="modal--test" initialFocus={initialFocus}>{children}</Modal>);
    const active = document.activeElement as HTMLElement;
    expect(active.getAttribute('aria-label') ?? active.textContent).toBe(expected);
    await userEvent.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('dialog').parentElement?.className).toBe('modal-overlay modal-overlay--test');
  });

  it('takes the focus back while it is the top dialog', () => {
    const outside = document.createElement('input');
    document.body.appendChild(outside);
    const { rerender } = render(<Modal title="Below" onClose={() => {}} className="modal--a"><button>below</button></Modal>);
    outside.focus();
    expect(document.activeElement?.textContent).toBe('below');
    rerender(
      <>
        <Modal title="Below" onClose={() => {}} className="modal--a"><button>below</button></Modal>
        <Modal title="Above" onClose={() => {}} className="modal--b"><button>above</button></Modal>
      </>,
    );
    expect(document.activeElement?.textContent).toBe('above');
    outside.focus();
    expect(document.activeElement?.textContent).toBe('above');
    rerender(<Modal title="Below" onClose={() => {}} className="modal--a"><button>below</button></Modal>);
    expect(document.activeElement?.textContent).toBe('below');
    outside.remove();
  });
});
