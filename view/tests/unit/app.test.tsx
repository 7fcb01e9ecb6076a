import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { App } from '../../src/app/App';

describe('App', () => {
  it('mounts the root view', () => {
    const { container } = render(<App />);
    expect(container.querySelector('.app')).not.toBeNull();
  });
});
