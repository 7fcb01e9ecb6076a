// The root view mounts over the composed test app.
import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { App } from '../../../src/app/App';
import { composeTestApp } from '../../support/testApp';

describe('App', () => {
  it('mounts the root view', () => {
    const { app } = composeTestApp();
    const { container, unmount } = render(<App app={app} />);
    expect(container.querySelector('.app')).not.toBeNull();
    // Stops the start sequence before it opens a terminal, which this page cannot draw.
    unmount();
  });
});
