// The session channel handed to pty_spawn: its handler gets each session message once,
// in order; a handler may return a promise to hold later messages (output pacing).
import { type Channel, type ChannelHandler, createChannel } from './transport';
import type { SessionMessage } from './types';

export type SessionHandler = ChannelHandler<SessionMessage>;

export function createSessionChannel(onMessage: SessionHandler): Channel<SessionMessage> {
  return createChannel<SessionMessage>(onMessage);
}
